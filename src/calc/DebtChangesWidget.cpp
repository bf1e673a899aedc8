#include "calc/DebtChangesWidget.h"

#include "calc/CalcFront.h"
#include "ui/DateFieldWidget.h"

#include <QVBoxLayout>

namespace orv::calc {

namespace {

grid::GridDesign debtChangesDesign(const QString& prefix) {
    using ui::NavButton;
    grid::GridDesign s;
    s.viewName = prefix + QStringLiteral("PlacilaTableView");
    s.navigatorName = prefix + QStringLiteral("PlacilaNavigator");
    s.columns = debtChangeColumns();
    s.buttons = {NavButton::First, NavButton::Prior, NavButton::Next, NavButton::Last, NavButton::Insert, NavButton::Delete, NavButton::Post, NavButton::Cancel};
    s.hints = {{NavButton::First, QStringLiteral("Prva sprememba")},  {NavButton::Prior, QStringLiteral("Predhodna sprememba")},
               {NavButton::Next, QStringLiteral("Naslednja sprememba")}, {NavButton::Last, QStringLiteral("Zadnja sprememba")},
               {NavButton::Insert, QStringLiteral("Nova sprememba")},  {NavButton::Delete, QStringLiteral("Izbriši spremembo")}};
    s.rowHeader = grid::RowHeader::PendingMark;
    s.refusal = grid::Refusal::RevertCell;
    s.editNewRow = false;
    s.tabPastEndAppends = true;
    s.deleteKey = false;  // a change goes only with the navigator's button
    s.footer = true;
    return s;
}

}  // namespace

DebtChangesWidget::DebtChangesWidget(const QString& prefix, store::DataSet& list, const Clock& clock, ui::MessageService& messages,
                                     std::function<std::string(std::optional<Date>)> currencyOf, QWidget* parent)
    : QWidget(parent) {
    setObjectName(prefix + QStringLiteral("PlacilaLevel"));
    // TPlaciloZamNewRecord / TPlaciloPogNewRecord: today, no amounts, a blank note, the currency by the rule
    list.onNewRecord = [&clock, currencyOf](store::DataSet& ds) {
        const Date today = clock.today();
        ds.setField("Datum", today);
        ds.setField("Znesek", 0.0);
        ds.setField("Dolg", 0.0);
        ds.setField("Opomba", " ");
        ds.setField("Valuta", currencyOf(today));
    };
    model_ = new DebtChangeModel(list, std::move(currencyOf));
    grid_ = new grid::DataSetGridWidget(model_, debtChangesDesign(prefix), messages, clock, this);
    grid_->footer()->setObjectName(prefix + QStringLiteral("PlacilaFooter"));
    grid_->setReader([](const grid::GridColumn& c, const QString& text) -> grid::CellReading {
        if (c.kind == grid::CellKind::Date) {
            const auto d = ui::checkDateText(text);
            if (const auto* refusal = std::get_if<QString>(&d)) return *refusal;
            return store::Value(std::get<Date>(d));
        }
        if (c.kind == grid::CellKind::Amount) {
            const Checked a = checkDebtAmountText(text);  // empty is 0
            if (const auto* refusal = std::get_if<QString>(&a)) return *refusal;
            return store::Value(std::get<double>(a));
        }
        return grid::readCell(c, text);
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid_);

    connect(model_, &DebtChangeModel::totalsChanged, this, &DebtChangesWidget::updateFooter);
    connect(model_, &DebtChangeModel::valueAccepted, this, [this] { emit valueAccepted(); });
    updateFooter();
}

void DebtChangesWidget::reload() {
    grid_->sync();
    updateFooter();
}

void DebtChangesWidget::updateFooter() {
    footer()->setText(D_ZNESEK, amountText(model_->sumZnesek()));
    footer()->setText(D_DOLG, amountText(model_->sumDolg()));
}

void DebtChangesWidget::relabel(store::DataSet& list, const std::string& tabCurrency) {
    finishEditing();
    const bool untouchedNew = model_->pendingIsUntouchedNew();
    if (untouchedNew) model_->cancelPending();
    relabelDebtChanges(list, tabCurrency);
    reload();
    if (untouchedNew) beginNewRow();
}

bool DebtChangesWidget::finishPending(store::DataSet& list) {
    if (!list.active()) return false;
    finishEditing();
    if (model_->pendingIsUntouchedNew()) model_->cancelPending();
    else model_->postPending();
    list.first();
    return list.isEmpty();
}

void DebtChangesWidget::setListActive(store::DataSet& list, bool active) {
    if (active) {
        list.open();
    } else {
        grid_->view()->dropEditing();
        list.close();
    }
    reload();
}

}  // namespace orv::calc
