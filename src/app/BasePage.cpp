#include "app/BasePage.h"

namespace orv::app {

BasePage::BasePage(AppContext& ctx, const QString& objectName, QWidget* parent) : QWidget(parent), ctx_(ctx) { setObjectName(objectName); }

}  // namespace orv::app
