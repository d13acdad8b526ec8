#pragma once

#include <QMargins>
#include <QPoint>
#include <memory>

class QPainter;

// What a marker circle needs of the board image it sits on, without knowing the board's class:
// the photograph it takes its looks from, how far the board has moved since it was first shown
// (the popups open where the panels sat before the board centred itself), and the frame guess
// that the popups of one board share.
class CircleBoard
{
public:
    // Draws the photograph alone (no circles) in the board's coordinates.
    virtual void drawPicture(QPainter &painter) const = 0;
    // How far the board has moved since it was first shown.
    virtual QPoint designOffset() const = 0;
    // The frame the window manager gave the last popup of this board that it framed: the best
    // guess for the next one. Null margins until the first popup has been framed.
    virtual std::shared_ptr<QMargins> popupFrameGuess() const = 0;

protected:
    ~CircleBoard() = default;
};
