/*
 * Translates TColor values into Qt colours and reads class names and tags from objects through
 * Qt's meta-object system.
 */
#include "componentmodel/controltypes.h"

#include <QApplication>
#include <QPalette>
#include <QVariant>
#include <cstring>

QColor toQColor(TColor color, const QPalette &palette)
{
    // A top byte of 0x80 marks a scheme entry and the low byte selects it: 0x8000000F gives the
    // palette's Button colour. Entries without a case get the Window colour.
    if ((color & 0xFF000000u) == 0x80000000u) {
        switch (color & 0xFF) {
        case 0x05: // clWindow: edit background
            return palette.color(QPalette::Base);
        case 0x08: // clWindowText
            return palette.color(QPalette::Text);
        case 0x0F: // clBtnFace
            return palette.color(QPalette::Button);
        case 0x12: // clBtnText
            return palette.color(QPalette::ButtonText);
        case 0x0D: // clHighlight
            return palette.color(QPalette::Highlight);
        case 0x0E: // clHighlightText
            return palette.color(QPalette::HighlightedText);
        case 0x10: // clBtnShadow
            return palette.color(QPalette::Dark);
        case 0x14: // clBtnHighlight
            return palette.color(QPalette::Light);
        default:
            return palette.color(QPalette::Window);
        }
    }
    return fixedColor(color);
}

QColor toQColor(TColor color)
{
    return toQColor(color, QApplication::palette());
}

bool isExactClass(const QObject *obj, const char *className)
{
    // A class declared without Q_OBJECT reports the name of its nearest base that has it.
    return obj && std::strcmp(obj->metaObject()->className(), className) == 0;
}

int componentTag(const QObject *obj)
{
    // An object without a Tag property yields an invalid variant, which converts to 0, the same as
    // for null.
    return obj ? obj->property("Tag").toInt() : 0;
}
