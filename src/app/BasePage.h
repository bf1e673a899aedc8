// A page of the main window: a widget that works on the application context. Pages are
// built before start-up runs; afterStart() is called once the tables are open.
#pragma once

// Qt first: moc reads these headers and stumbles over <compare> seen before any Qt header.
#include <QWidget>

#include "app/AppContext.h"

namespace orv::app {

class BasePage : public QWidget {
    Q_OBJECT
public:
    BasePage(AppContext& ctx, const QString& objectName, QWidget* parent = nullptr);

    // Start-up has opened the tables (step 23 of start-up: fill the controls from them).
    virtual void afterStart() {}
    // The page has become the visible page of its page control.
    virtual void activated() {}

protected:
    AppContext& ctx_;
};

}  // namespace orv::app
