#include "filedialog.h"

#include <QCoreApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIcon>
#include <QIdentityProxyModel>
#include <QMimeDatabase>

#include <sys/stat.h>

namespace windowhelpers {

namespace {

// Icons and types from an entry's name and its kind in the file system. It runs on the
// dialog's gatherer thread and on the window's thread alike; the MIME database and the icon
// theme are safe there, and neither opens the entry.
class NameIconProvider : public QFileIconProvider
{
public:
    using QFileIconProvider::icon;

    QIcon icon(const QFileInfo &info) const override
    {
        if (info.isDir())
            return icon(QFileIconProvider::Folder);
        const QIcon file = icon(QFileIconProvider::File);
        if (!info.isFile())
            return file;
        const QMimeType type = typeByName(info);
        if (!type.isValid())
            return file;
        return QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName(), file));
    }

    QString type(const QFileInfo &info) const override
    {
        if (info.isDir())
            return tr("Folder");
        struct stat status = {};
        if (::stat(QFile::encodeName(info.absoluteFilePath()).constData(), &status) != 0)
            return tr("Broken link");
        if (S_ISFIFO(status.st_mode))
            return tr("FIFO");
        if (S_ISCHR(status.st_mode))
            return tr("Character device");
        if (S_ISBLK(status.st_mode))
            return tr("Block device");
        if (S_ISSOCK(status.st_mode))
            return tr("Socket");
        const QMimeType type = typeByName(info);
        return type.isValid() && !type.comment().isEmpty() ? type.comment() : tr("File");
    }

private:
    static QString tr(const char *text) { return QCoreApplication::translate("FileDialog", text); }

    // The type the name alone gives, or none when the name matches no pattern or several that
    // disagree; the file's content is never asked.
    QMimeType typeByName(const QFileInfo &info) const
    {
        const QList<QMimeType> types = m_types.mimeTypesForFileName(info.fileName());
        return types.size() == 1 ? types.constFirst() : QMimeType();
    }

    QMimeDatabase m_types;
};

// The listing as the dialog's model gives it, less the size of what is not a regular file: the
// file system gives none for a FIFO or a device, which the model shows as "-1 bytes".
class SizeOfFilesOnly : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (index.column() == 1 && role == Qt::DisplayRole) {
            const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
            if (files && !isRegularFile(files->filePath(mapToSource(index))))
                return QString();
        }
        return QIdentityProxyModel::data(index, role);
    }
};

} // namespace

FileDialog::FileDialog(QWidget *parent, const QString &caption, const QString &folder,
                       const QString &filter)
    : QFileDialog(parent, caption, folder, filter)
{
    // The desktop's own dialog would list the folder its own way, reading what it likes.
    setOption(QFileDialog::DontUseNativeDialog);
    // FIFOs and devices are listed too: the programs write into them.
    setFilter(QFileDialog::filter() | QDir::System);
    // The dialog does not own its provider, and its gatherer thread may still ask it while the
    // dialog is destroyed: one provider serves every dialog for the program's life.
    static NameIconProvider *const provider = new NameIconProvider;
    setIconProvider(provider);
    setProxyModel(new SizeOfFilesOnly(this));
}

FileDialog::~FileDialog() = default;

void FileDialog::accept()
{
    if (acceptMode() == QFileDialog::AcceptSave) {
        const QStringList chosen = selectedFiles();
        setOption(QFileDialog::DontConfirmOverwrite,
                  chosen.isEmpty() || !isRegularFile(chosen.constFirst()));
    }
    QFileDialog::accept();
}

bool isRegularFile(const QString &name)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(name).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace windowhelpers
