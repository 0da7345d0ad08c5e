#include "shell/qt/deferred_icon_style.h"

#include <QApplication>
#include <QIconEngine>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>

#include <memory>
#include <optional>

namespace corvanta {
namespace {

// The standard icon of a style, asked for when it is first needed. Without an option or a
// widget: those a caller passes describe the moment of the request, which is gone by then,
// and Qt's own styles do not read them for their icons.
class DeferredIconEngine : public QIconEngine {
public:
    DeferredIconEngine(const QStyle* style, QStyle::StandardPixmap icon)
        : style_(const_cast<QStyle*>(style)), icon_(icon) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        real().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return real().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return real().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return real().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return real().availableSizes(mode, state);
    }
    QString iconName() override { return real().name(); }
    bool isNull() override { return real().isNull(); }
    QString key() const override { return QStringLiteral("corvanta.deferred"); }
    QIconEngine* clone() const override {
        auto* copy = new DeferredIconEngine(style_, icon_);
        copy->real_ = real_;
        return copy;
    }

private:
    const QIcon& real() {
        if (!real_)
            real_ = style_ ? style_->standardIcon(icon_) : QIcon();
        return *real_;
    }

    QPointer<QStyle> style_;  // the base style, which may go with a change of style
    QStyle::StandardPixmap icon_;
    std::optional<QIcon> real_;
};

}  // namespace

QIcon DeferredIconStyle::standardIcon(StandardPixmap icon, const QStyleOption*,
                                      const QWidget*) const {
    return QIcon(new DeferredIconEngine(baseStyle(), icon));
}

void deferStandardIcons() {
    const QString name = QApplication::style()->name();
    if (QStyle* base = QStyleFactory::create(name))
        QApplication::setStyle(new DeferredIconStyle(base));
}

}  // namespace corvanta
