#include "app/BasePage.h"

namespace orv::app {

BasePage::BasePage(AppContext& ctx, const QString& objectName, QWidget* parent) : QWidget(parent), ctx_(ctx), layout_(new QVBoxLayout(this)) {
    setObjectName(objectName);
    layout_->setContentsMargins(6, 6, 6, 6);
}

void BasePage::setFrame(QWidget* frame) {
    content_ = frame;
    layout_->insertWidget(0, frame, 1);
}

void BasePage::setContent(QWidget* content) {
    const int at = content_ ? layout_->indexOf(content_) : 0;
    delete content_.data();
    content->setParent(this);
    layout_->insertWidget(at < 0 ? 0 : at, content, 1);
    content_ = content;
    content->show();
}

}  // namespace orv::app
