#pragma once

#include <QFileDialog>

namespace windowhelpers {

// The file dialog of both programs (opening and saving settings, the log, the plan to check),
// always the toolkit's own dialog, never the desktop's: it lists a folder from what the file
// system says of each entry, its name and its kind, and never opens one. The toolkit's usual
// icons and "Type" column read a file's first bytes when its name does not tell its type, on the
// window's thread once a folder is typed into the name field, and a FIFO or a file such as
// /proc/kmsg never answers that read. Here an entry's icon and type come from its name and kind
// alone.
//
// When saving, the dialog asks whether to replace a file only when the name chosen is a regular
// file, or a symbolic link to one: a FIFO, a terminal or a device is written into, not replaced,
// so the dialog takes it without a question.
class FileDialog : public QFileDialog
{
    Q_OBJECT

public:
    FileDialog(QWidget *parent, const QString &caption, const QString &folder,
               const QString &filter);
    ~FileDialog() override;

    void accept() override;
};

// Whether name is a regular file, following a symbolic link to what it points to; found by the
// file system's word on its kind, without opening it.
bool isRegularFile(const QString &name);

} // namespace windowhelpers
