#pragma once
// An application-wide event filter that gives every key event aimed at a frame
// window (its view, the frame itself, its menu bar) to the framework first, so
// that accelerators and view keys work wherever the focus is in the frame.
#include <QObject>

class KeyRouter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
