// A page of the main window: a widget that works on the application context. Pages are
// built before start-up runs; afterStart() is called once the tables are open.
//
// Until the part of the program that owns a page's content plugs it in with setContent(),
// the page shows its frame: the named controls and groups of its layout, without behaviour.
#pragma once

// Qt first: moc reads these headers and stumbles over <compare> seen before any Qt header.
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include "app/AppContext.h"

namespace orv::app {

class BasePage : public QWidget {
    Q_OBJECT
public:
    BasePage(AppContext& ctx, const QString& objectName, QWidget* parent = nullptr);

    // Start-up has opened the tables: the page fills its controls from them.
    virtual void afterStart() {}

    // Replaces the frame with the real content of the page (the page takes ownership).
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }

protected:
    // The frame shown until setContent(); placed above anything else the page adds.
    void setFrame(QWidget* frame);
    QVBoxLayout* pageLayout() const { return layout_; }

    AppContext& ctx_;

private:
    QVBoxLayout* layout_;
    QPointer<QWidget> content_;
};

}  // namespace orv::app
