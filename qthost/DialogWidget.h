#pragma once
// A modal dialog laid out from a dialog template in dialog units; its buttons,
// Escape and close requests become commands to the framework's CDialog.
#include "HostedWidget.h"

#include <QDialog>

#include <map>

class CDialog;
struct DialogTemplate;

class DialogWidget : public QDialog, public HostedWidget {
public:
    // Horizontal and vertical dialog base units in pixels.
    struct BaseUnits {
        int x = 0;
        int y = 0;
    };

    DialogWidget(CDialog& dialog, Badge<Host> badge, const DialogTemplate& dialogTemplate, QWidget* owner);

    // The base units of `font`: its average character width (over the Latin
    // letters, rounded) and its height.
    static BaseUnits baseUnits(const QFont& font);
    // A rectangle in dialog units in pixels (each edge converted and rounded).
    static QRect toPixels(const CRect& dialogUnits, BaseUnits units);

    BaseUnits units() const { return units_; }
    // The widget of control `id`, or nullptr.
    QWidget* control(int id) const;
    // The area the controls are placed in (inside the thin frame).
    QWidget* client() const { return client_; }

    // Ends the modal loop with `result`; also before the loop has started.
    void end(int result);
    bool ended() const { return ended_; }
    // Puts the dialog in the middle of `owner` (of the screen without one).
    void centreOver(const QWidget* owner);

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void sendCommand(int id);

    QWidget* client_;
    BaseUnits units_;
    bool framed_ = false;
    bool ended_ = false;
    std::map<int, QWidget*> controls_;
};
