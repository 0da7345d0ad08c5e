#include "help/qt/context_help.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QToolButton>

#include <vector>

#include "help/help_lookup.h"
#include "help/qt/form_help.h"
#include "help/qt/help_cursor.h"
#include "help/qt/help_window.h"

namespace corvanta {
namespace {

ContextHelp* theInstance = nullptr;

// Labels and speed buttons are drawn on their parent; they have no help context of their own.
bool windowed(const QWidget& w) {
    return !qobject_cast<const QLabel*>(&w) && !qobject_cast<const QToolButton*>(&w);
}

QFont componentFont(const HelpFont& f) {
    QFont font(QString::fromStdString(f.name));
    font.setStyleHint(QFont::SansSerif);
    if (f.height < 0)
        font.setPixelSize(-f.height);
    else if (f.height > 0)
        font.setPointSize(f.height);
    font.setBold(f.bold);
    return font;
}

QColor componentColor(std::uint32_t colour) {
    // Stored as blue, green, red from the high byte down: E8FFFF is red 255, green 255,
    // blue 232.
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

}  // namespace

TVLMHelpComponent::TVLMHelpComponent(QWidget& form, TVLMHelp h)
    : QObject(&form), help(std::move(h)) {
    setObjectName(QStringLiteral("VLMHelp"));
}

ContextHelp& ContextHelp::instance() {
    if (!theInstance) {
        theInstance = new ContextHelp();
        // Its windows go before the application does.
        qAddPostRoutine([] {
            delete theInstance;
            theInstance = nullptr;
        });
    }
    return *theInstance;
}

ContextHelp::ContextHelp() {
    loader_ = [](const QString& form) {
        try {
            return loadFormHelp(form);
        } catch (const HelpDataError& e) {
            // A damaged help file of the program: the form works on without its help.
            qWarning("The context help of %s cannot be read: %s", qPrintable(form), e.what());
            return TVLMHelp();
        }
    };
}

ContextHelp::~ContextHelp() {
    delete mask_.data();
    delete popup_.data();
}

TVLMHelp& ContextHelp::component(QWidget& form) {
    // The last of several, as the form holds them.
    const QList<QObject*> children =
        form.findChildren<QObject*>(QStringLiteral("VLMHelp"), Qt::FindDirectChildrenOnly);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (auto* c = dynamic_cast<TVLMHelpComponent*>(*it))
            return c->help;
    TVLMHelp help;
    if (loader_)
        help = loader_(form.objectName());
    return (new TVLMHelpComponent(form, std::move(help)))->help;
}

void ContextHelp::helpMode(QWidget& widget, bool keepProgramShown) {
    QWidget& form = *widget.window();
    if (mode_.state() == HelpModeState::Waiting)
        return;
    if (mode_.state() == HelpModeState::Popup)
        hidePopup();  // that help mode ends first, with its handlers put back
    TVLMHelp& help = component(form);
    std::function<void(HelpModeEnd)> done;
    std::function<void()> keptAside;
    if (keepProgramShown)
        keptAside = std::exchange(deactivation_.handler, {});
    done = [onDone = help.OnHelpDone, keepProgramShown, keptAside, this](HelpModeEnd end) {
        if (keepProgramShown)
            deactivation_.handler = keptAside;
        if (onDone)
            onDone(end == HelpModeEnd::Mask ? static_cast<const void*>(mask_.data())
                                            : static_cast<const void*>(popup_.data()));
    };
    if (!mode_.start(std::move(done)))
        return;
    color_ = componentColor(help.Color);
    font_ = help.ParentFont ? form.font() : componentFont(help.Font);
    maxWidth_ = help.MaxWidth;
    moreText_ = QString::fromStdString(help.MoreText);

    if (!cursor_)
        cursor_ = std::make_unique<QCursor>(helpCursor());
    mask_ = new HelpMask(form, {
                                   [this](int key) { mode_.maskKey(key); },
                                   [this](QPoint global) { clicked(global); },
                                   [this] { mode_.maskFocusLost(); },
                               });
    // A form that goes away takes its mask along: that ends help mode as a loss of the focus.
    // (The mask of an earlier help mode, deleted later, leaves the current one alone.)
    QObject::connect(mask_, &QObject::destroyed, [this] {
        if (!mask_)
            mode_.maskFocusLost();
    });
    mask_->begin(*cursor_);
}

void ContextHelp::clicked(QPoint global) {
    QWidget* form = QApplication::topLevelAt(global);
    QWidget* control = helpReaches(form) ? helpControlAt(form, global) : nullptr;
    std::vector<HelpControl> chain;
    std::vector<QWidget*> widgets;
    std::optional<HelpFound> found;
    if (control && control != form) {
        TVLMHelpText* list = &component(*form).HelpText;
        for (QWidget* w = control; w; w = w->parentWidget()) {
            widgets.push_back(w);
            if (w == form)
                break;
        }
        chain.reserve(widgets.size());
        for (QWidget* w : widgets)
            chain.push_back({w->objectName().toStdString(), nullptr, windowed(*w),
                             w->property("helpContext").toInt(), list});
        for (std::size_t i = 0; i + 1 < chain.size(); ++i)
            chain[i].parent = &chain[i + 1];
        found = FindHelpInChain(chain.front());
    }
    if (!found) {
        mode_.maskClicked(std::nullopt);
        return;
    }
    QWidget* anchor = widgets[static_cast<std::size_t>(found->control - chain.data())];
    const QRect rect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    form->raise();
    const TVLMHelpData& record = *found->record;
    mode_.maskClicked(record.HelpContext);
    HelpPopupContent content;
    content.text = QString::fromStdString(record.Text.value_or(std::string()));
    content.hasMore = record.HelpContext != 0;
    content.moreText = moreText_;
    content.font = font_;
    content.color = color_;
    content.maxWidth = maxWidth_;
    content.control = rect;
    popupOn(*form).showHelp(content);
}

HelpPopup& ContextHelp::popupOn(QWidget& form) {
    if (!popup_) {
        popup_ = new HelpPopup(HelpPopup::Events{
            [this](HelpMouseButton b, bool onMore) { mode_.popupMouseDown(b, onMore); },
            [this](int key) { mode_.popupKey(key); },
            [this] { mode_.popupDeactivated(); },
            [this] { mode_.applicationDeactivated(); },
            [this] { mode_.popupHidden(); },
        });
        QObject::connect(popup_, &QObject::destroyed, [this] { mode_.popupHidden(); });
    }
    // A window of the form's own, so that a modal form does not shut the popup out of the
    // keys and clicks.
    if (popup_->parentWidget() != &form)
        popup_->setParent(&form, popup_->windowFlags());
    return *popup_;
}

void ContextHelp::endMask() {
    if (mask_)
        mask_->end();
}

void ContextHelp::hidePopup() {
    if (popup_)
        popup_->hide();
}

void ContextHelp::openHelp(std::int32_t context) {
    if (helpCommand_) {
        helpCommand_(context);
        return;
    }
    if (!ownHelp_)
        ownHelp_ = std::make_unique<HelpWindow>();
    ownHelp_->showContext(context);
}

void connectHelpButton(QAbstractButton& button, bool keepProgramShown) {
    button.setEnabled(true);
    QObject::connect(&button, &QAbstractButton::clicked, &button, [&button, keepProgramShown] {
        ContextHelp::instance().helpMode(*button.window(), keepProgramShown);
    });
}

}  // namespace corvanta
