#include "calc/DebtChangesWidget.h"

#include "calc/CalcFront.h"
#include "ui/DateFieldWidget.h"
#include "ui/NumberEditWidget.h"

#include <QAction>
#include <QDate>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

namespace orv::calc {

DebtChangeDelegate::DebtChangeDelegate(const Clock& clock, QObject* parent) : QStyledItemDelegate(parent), clock_(clock) {}

QWidget* DebtChangeDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    if (index.column() == D_DATUM) {
        auto* date = new ui::DateLineEdit(ui::todayOf(clock_), parent);
        date->setObjectName(QStringLiteral("DatumEditor"));
        date->setFrame(false);
        open_ = date;
        return date;
    }
    if (index.column() == D_ZNESEK || index.column() == D_DOLG) {
        // thousands grouped while the amount is typed, as in the tab's amount
        auto* amount = new ui::AmountLineEdit(parent);
        amount->setFrame(false);
        amount->setObjectName(QStringLiteral("ZnesekEditor"));
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        open_ = amount;
        return amount;
    }
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    edit->setObjectName(QStringLiteral("OpombaEditor"));
    edit->setMaxLength(100);
    open_ = edit;
    return edit;
}

void DebtChangeDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const {
    // A date editor is never narrower than a whole date beside its buttons.
    QRect r = option.rect;
    if (qobject_cast<ui::DateLineEdit*>(editor)) r.setWidth(std::max(r.width(), editor->minimumSizeHint().width()));
    editor->setGeometry(r);
}

void DebtChangeDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) edit->setText(index.data(Qt::DisplayRole).toString());
}

void DebtChangeDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit) return;
    const QString text = edit->text();
    if (text == index.data(Qt::DisplayRole).toString()) return;  // nothing was changed
    switch (index.column()) {
    case D_DATUM: {
        const auto c = ui::checkDateText(text);
        if (const auto* refusal = std::get_if<QString>(&c)) {
            // Shown once the editor has closed; the cell keeps its value.
            const QString message = *refusal;
            QTimer::singleShot(0, this, [this, message] { emit refused(message); });
            return;
        }
        const Date d = std::get<Date>(c);
        model->setData(index, QDate(d.year(), d.month(), d.day()));
        return;
    }
    case D_ZNESEK:
    case D_DOLG: {
        const Checked c = checkDebtAmountText(text);
        if (const auto* refusal = std::get_if<QString>(&c)) {
            const QString message = *refusal;
            QTimer::singleShot(0, this, [this, message] { emit refused(message); });
            return;
        }
        model->setData(index, std::get<double>(c));
        return;
    }
    default: model->setData(index, text); return;
    }
}

bool DebtChangeDelegate::eventFilter(QObject* editor, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & ~Qt::KeypadModifier)) {
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            return QStyledItemDelegate::eventFilter(editor, &tab);
        }
    }
    return QStyledItemDelegate::eventFilter(editor, event);
}

void DebtChangeDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    if (editor == open_) open_ = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

void DebtChangeTableView::finishEditing() {
    auto* d = qobject_cast<DebtChangeDelegate*>(itemDelegate());
    if (!d || !d->openEditor() || state() != EditingState) return;
    QWidget* editor = d->openEditor();
    commitData(editor);
    if (d->openEditor() == editor) closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void DebtChangeTableView::dropEditing() {
    auto* d = qobject_cast<DebtChangeDelegate*>(itemDelegate());
    if (d && d->openEditor() && state() == EditingState) closeEditor(d->openEditor(), QAbstractItemDelegate::RevertModelCache);
}

QModelIndex DebtChangeTableView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    auto* m = qobject_cast<DebtChangeModel*>(model());
    const QModelIndex current = currentIndex();
    if (m && action == MoveNext && current.isValid() && current.row() == m->rowCount() - 1 && current.column() == D_OPOMBA) {
        // Tab past the last cell adds a row below the last one.
        const int row = m->appendRow();
        return row >= 0 ? m->index(m->rowCount() - 1, D_DATUM) : current;
    }
    QModelIndex next = QTableView::moveCursor(action, modifiers);
    if (m && next.isValid() && next.column() == D_VALUTA) {
        // the currency takes no focus
        if (action == MoveNext) next = m->index(next.row(), D_OPOMBA);
        else if (action == MovePrevious) next = m->index(next.row(), D_DOLG);
    }
    if (m && next.isValid() && m->pendingRow() >= 0 && next.row() != m->pendingRow()) {
        const int row = m->leavePending(next.row());
        return m->index(row, next.column());
    }
    return next;
}

void DebtChangeTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    auto* m = qobject_cast<DebtChangeModel*>(model());
    if (!m || !current.isValid() || m->pendingRow() < 0 || current.row() == m->pendingRow()) return;
    // Leaving the row being edited posts it; done after the selection has settled.
    const int row = current.row(), column = current.column();
    QTimer::singleShot(0, this, [this, m, row, column] {
        if (m->pendingRow() < 0 || row == m->pendingRow() || state() == EditingState) return;
        const int moved = m->leavePending(row);
        setCurrentIndex(m->index(moved, column));
    });
}

DebtChangesWidget::DebtChangesWidget(const QString& prefix, store::DataSet& list, const Clock& clock,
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
    model_ = new DebtChangeModel(list, std::move(currencyOf), this);
    view_ = new DebtChangeTableView(this);
    view_->setObjectName(prefix + QStringLiteral("PlacilaTableView"));
    delegate_ = new DebtChangeDelegate(clock, view_);
    view_->setItemDelegate(delegate_);
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectItems);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                           QAbstractItemView::SelectedClicked);
    view_->setTabKeyNavigation(true);
    view_->setSortingEnabled(false);
    view_->setWordWrap(false);
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 8);
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->verticalHeader()->setFixedWidth(22);
    view_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // The date as wide as its editor, the amounts as 999.999.999,99, the currency as its
    // caption; the note takes the rest.
    {
        const QFontMetrics fm(view_->font());
        const QFontMetrics header(view_->horizontalHeader()->font());
        auto fit = [&](int column, int content) {
            const int caption = header.horizontalAdvance(model_->headerData(column, Qt::Horizontal).toString()) + 16;
            view_->horizontalHeader()->setSectionResizeMode(column, QHeaderView::Fixed);
            view_->horizontalHeader()->resizeSection(column, std::max(content + 12, caption));
        };
        const ui::DateLineEdit probe(ui::todayOf(clock));
        fit(D_DATUM, probe.minimumSizeHint().width() - 12);
        QFont bold = view_->font();
        bold.setBold(true);
        const int amount = QFontMetrics(bold).horizontalAdvance(QStringLiteral("9.999.999.999,99"));
        fit(D_ZNESEK, amount);
        fit(D_DOLG, amount);
        fit(D_VALUTA, fm.horizontalAdvance(QStringLiteral("EUR")));
        view_->horizontalHeader()->setSectionResizeMode(D_OPOMBA, QHeaderView::Stretch);
        view_->horizontalHeader()->setStretchLastSection(true);
    }

    footer_ = new ui::GridFooterWidget(view_, this);
    footer_->setObjectName(prefix + QStringLiteral("PlacilaFooter"));
    using ui::NavButton;
    navigator_ = new ui::NavigatorWidget(prefix + QStringLiteral("PlacilaNavigator"),
                                         {NavButton::First, NavButton::Prior, NavButton::Next, NavButton::Last, NavButton::Insert, NavButton::Delete,
                                          NavButton::Post, NavButton::Cancel},
                                         this,
                                         {{NavButton::First, QStringLiteral("Prva sprememba")},
                                          {NavButton::Prior, QStringLiteral("Predhodna sprememba")},
                                          {NavButton::Next, QStringLiteral("Naslednja sprememba")},
                                          {NavButton::Last, QStringLiteral("Zadnja sprememba")},
                                          {NavButton::Insert, QStringLiteral("Nova sprememba")},
                                          {NavButton::Delete, QStringLiteral("Izbriši spremembo")}});
    connect(navigator_, &ui::NavigatorWidget::clicked, this, &DebtChangesWidget::navigate);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view_, 1);
    layout->addWidget(footer_);
    layout->addWidget(navigator_);

    connect(model_, &DebtChangeModel::totalsChanged, this, &DebtChangesWidget::updateFooter);
    connect(model_, &DebtChangeModel::valueAccepted, this, [this] { emit valueAccepted(); });
    connect(model_, &DebtChangeModel::recordMoved, this, [this](int row) {
        const int column = view_->currentIndex().isValid() ? view_->currentIndex().column() : D_DATUM;
        view_->setCurrentIndex(model_->index(row, column));
    });
    connect(delegate_, &DebtChangeDelegate::refused, this, &DebtChangesWidget::refused);
    updateFooter();
}

void DebtChangesWidget::reload() {
    model_->reload();
    updateFooter();
}

void DebtChangesWidget::updateFooter() {
    footer_->setText(D_ZNESEK, amountText(model_->sumZnesek()));
    footer_->setText(D_DOLG, amountText(model_->sumDolg()));
}

void DebtChangesWidget::beginNewRow() {
    view_->finishEditing();
    const int row = model_->appendRow();
    if (row < 0) return;
    const QModelIndex first = model_->index(model_->rowCount() - 1, D_DATUM);
    view_->setCurrentIndex(first);
    view_->scrollTo(first);
    view_->setFocus();
}

void DebtChangesWidget::navigate(ui::NavButton button) {
    const int rows = model_->rowCount();
    const QModelIndex current = view_->currentIndex();
    const int column = current.isValid() ? current.column() : D_DATUM;
    auto go = [&](int row) {
        view_->finishEditing();
        if (rows == 0) return;
        row = model_->leavePending(std::clamp(row, 0, model_->rowCount() - 1));
        view_->setCurrentIndex(model_->index(std::clamp(row, 0, model_->rowCount() - 1), column));
    };
    switch (button) {
    case ui::NavButton::First: go(0); break;
    case ui::NavButton::Prior: go(current.isValid() ? current.row() - 1 : 0); break;
    case ui::NavButton::Next: go(current.isValid() ? current.row() + 1 : 0); break;
    case ui::NavButton::Last: go(rows - 1); break;
    case ui::NavButton::Insert: beginNewRow(); break;
    case ui::NavButton::Delete:
        view_->dropEditing();
        if (current.isValid()) {
            model_->deleteRow(current.row());
            if (model_->rowCount() > 0) view_->setCurrentIndex(model_->index(std::min(current.row(), model_->rowCount() - 1), column));
        }
        break;
    case ui::NavButton::Post: {
        view_->finishEditing();
        const int row = model_->postPending();
        if (row >= 0) view_->setCurrentIndex(model_->index(row, column));
        break;
    }
    case ui::NavButton::Cancel:
        view_->dropEditing();
        model_->cancelPending();
        break;
    default: break;
    }
}

}  // namespace orv::calc

namespace orv::calc {

void DebtChangesWidget::relabel(store::DataSet& list, const std::string& tabCurrency) {
    finishEditing();
    const bool untouchedNew = model()->pendingIsUntouchedNew();
    if (untouchedNew) model()->cancelPending();
    relabelDebtChanges(list, tabCurrency);
    reload();
    if (untouchedNew) beginNewRow();
}

bool DebtChangesWidget::finishPending(store::DataSet& list) {
    if (!list.active()) return false;
    finishEditing();
    if (model()->pendingIsUntouchedNew()) model()->cancelPending();
    else model()->postPending();
    list.first();
    return list.isEmpty();
}

void DebtChangesWidget::setListActive(store::DataSet& list, bool active) {
    if (active) {
        list.open();
    } else {
        view()->dropEditing();
        list.close();
    }
    reload();
}

}  // namespace orv::calc
