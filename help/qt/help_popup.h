// The help popup: a pale box with a black border beside the control, the help text wrapped in
// it, the more line in bold at its bottom right when the help has a topic, and a 6-pixel
// checkerboard shadow over what lies behind. It stays on top and takes the keys.
#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <functional>

#include "help/help_mode.h"
#include "help/help_popup_geometry.h"

namespace corvanta {

struct HelpPopupContent {
    QString text;  // CR LF or LF line breaks
    bool hasMore = false;
    QString moreText;
    QFont font;
    QColor color;
    int maxWidth = 300;
    QRect control;  // the control's rectangle on the screen
};

// The checkerboard that darkens every other pixel of what lies behind a shadow (the help
// popup's and the quick view's).
QBrush checkerboardShadowBrush();

class HelpPopup : public QWidget {
public:
    struct Events {
        std::function<void(HelpMouseButton button, bool onMoreLine)> mouseDown;
        std::function<void(int key)> key;      // 112: F1, 0: any other key
        std::function<void()> deactivated;     // activation went to another window of ours
        std::function<void()> appDeactivated;  // activation left the program
        std::function<void()> hidden;
    };

    explicit HelpPopup(Events events);

    // Lays the popup out for content, grabs what lies behind it, shows it on top and
    // activates it.
    void showHelp(const HelpPopupContent& content);

    const HelpPopupLayout& layout() const { return layout_; }
    const HelpPopupContent& content() const { return content_; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    Events events_;
    HelpPopupContent content_;
    HelpPopupLayout layout_;
    QPixmap beneath_;
};

}  // namespace corvanta
