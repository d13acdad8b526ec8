#pragma once

#include <QColor>
#include <QObject>

// The types of the controls' published properties, without any widget: the controls and the
// pictures drawn of them elsewhere (the printed jumper sheet) share them.
namespace SetupCtrls {
Q_NAMESPACE

// The side of a jumper drawing that the top of the picture faces.
enum TOrientationType : quint8 { otUp, otDown, otLeft, otRight };
Q_ENUM_NS(TOrientationType)

// Where the cap of a three-pin jumper sits.
enum TJumperState : quint8 { jsOpen, jsLeft, jsRight };
Q_ENUM_NS(TJumperState)

// Outline styles; the drawings only tell bsNone from the rest.
enum TBorderStyle : quint8 { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
Q_ENUM_NS(TBorderStyle)

// Kind of a marker circle: blue features, yellow settings, red calibration steps.
enum THighlightType : quint8 { htOptions, htSettings, htCalibration };
Q_ENUM_NS(THighlightType)

// The parent's sides to which a control keeps its distance when the parent is resized.
enum TAnchorKind { akLeft = 0x1, akTop = 0x2, akRight = 0x4, akBottom = 0x8 };
Q_DECLARE_FLAGS(TAnchors, TAnchorKind)
Q_FLAG_NS(TAnchors)

} // namespace SetupCtrls

Q_DECLARE_OPERATORS_FOR_FLAGS(SetupCtrls::TAnchors)

// A colour as 0x00BBGGRR, or 0x800000NN for entry NN of the desktop's colour scheme.
using TColor = quint32;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGray = 0x808080;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBtnFace = 0x8000000F;
constexpr TColor clWindow = 0x80000005;
constexpr TColor clWindowText = 0x80000008;

// A fixed colour, not an entry of the scheme, as its red, green and blue.
inline QColor fixedColor(TColor color)
{
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}
