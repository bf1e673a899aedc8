#include "app/IzpisiPage.h"

#include "app/PagePartsWidget.h"

#include <QSplitter>
#include <QVBoxLayout>

namespace orv::app {

IzpisiPage::IzpisiPage(AppContext& ctx, QWidget* parent) : BasePage(ctx, QStringLiteral("TabIzpisi"), parent) {
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("IzpisiSplitter"));
    texts_ = parts::contentFrame("IzpisGB", QStringLiteral(" Izpis "), splitter);
    letters_ = parts::contentFrame("DopisiGB", QStringLiteral(" Dopisi "), splitter);
    splitter->addWidget(texts_);
    splitter->addWidget(letters_);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    auto* frame = new QWidget(this);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter, 1);
    setFrame(frame);
}

}  // namespace orv::app
