#include "rates/RateGridWidget.h"

#include <map>

#include "ui/DateEditWidget.h"
#include "core/Amount.h"
#include "core/Clock.h"
#include "core/Number.h"
#include "store/DataSet.h"
#include "rates/RateEditRules.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace orv::rates {
namespace {

// The hints of the rate grids' navigators.
const std::map<ui::NavButton, QString>& rateHints() {
    static const std::map<ui::NavButton, QString> hints{{ui::NavButton::First, QStringLiteral("Prva obrestna mera")},
                                                        {ui::NavButton::Prior, QStringLiteral("Predhodna obrestna mera")},
                                                        {ui::NavButton::Next, QStringLiteral("Naslednja obrestna mera")},
                                                        {ui::NavButton::Last, QStringLiteral("Zadnja obrestna mera")},
                                                        {ui::NavButton::Insert, QStringLiteral("Nova obrestna mera")},
                                                        {ui::NavButton::Delete, QStringLiteral("Izbriši obrestno mero")}};
    return hints;
}

}  // namespace


GridSpec gridSpecFor(const std::string& table) {
    const QString od = QStringLiteral("Od datuma"), doo = QStringLiteral("Do datuma");
    if (table == "ZOBREST")
        return {QStringLiteral("EditZobrestView"), QStringLiteral("NavZobrest"),
                {{"ODDAT", od, 90, CellKind::Date}, {"DODAT", doo, 90, CellKind::Date},
                 {"STOPNJA", QStringLiteral("Letna zamudna obrestna mera (ZOM)"), 294, CellKind::Rate}},
                true, false};
    if (table == "TOM")
        return {QStringLiteral("EditTomView"), QStringLiteral("NavTom"),
                {{"TOM_OD", od, 90, CellKind::Date}, {"TOM_DO", doo, 90, CellKind::Date},
                 {"TOM", QStringLiteral("Mesečna obr. mera (TOM)"), 152, CellKind::Rate},
                 {"LSTOPNJA", QStringLiteral("Letna obr. mera (TOM)"), 140, CellKind::Plain}},
                true, true};
    return {QStringLiteral("EditRobrestView"), QStringLiteral("NavRobrest"),
            {{"ODDAT", od, 90, CellKind::Date}, {"DODAT", doo, 90, CellKind::Date},
             {"STOPNJA", QStringLiteral("Mesečna revalorizacijska obrestna mera (R)"), 292, CellKind::Rate}},
            false, false};
}

namespace {

// A plain number: as many decimals as it has (up to 15 significant digits), decimal comma.
QString plainNumber(double v) {
    return QString::fromStdString(formatNumber(v, 15)).replace(QLatin1Char('.'), QLatin1Char(','));
}

// The cell editors: a line edit, for dates the date field of the window with its calendar and
// its "Danes" (today) button.
class CellEditor final : public QWidget {
public:
    CellEditor(CellKind kind, const Clock& clock, QWidget* parent) : QWidget(parent), kind_(kind) {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        if (kind == CellKind::Date) {
            auto* date = new ui::DateLineEdit(
                [&clock] {
                    const Date t = clock.today();
                    return QDate(t.year(), t.month(), t.day());
                },
                this);
            if (QToolButton* today = date->todayButton()) today->setObjectName(QStringLiteral("BtDanes"));
            edit_ = date;
        } else {
            edit_ = new QLineEdit(this);
        }
        edit_->setObjectName(QStringLiteral("CellEdit"));
        edit_->setFrame(false);
        layout->addWidget(edit_, 1);
        if (kind == CellKind::Rate) {
            edit_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9.]*,?[0-9]*")), edit_));
            edit_->setAlignment(Qt::AlignRight);
        }
        setFocusProxy(edit_);
        setAutoFillBackground(true);
    }
    QLineEdit* edit() const { return edit_; }
    CellKind kind() const { return kind_; }
    QSize minimumSizeHint() const override { return edit_->minimumSizeHint(); }

private:
    CellKind kind_;
    QLineEdit* edit_;
};

CellEditor* editorOf(QObject* o) {
    for (; o; o = o->parent())
        if (auto* e = dynamic_cast<CellEditor*>(o)) return e;
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- model

RateTableModel::RateTableModel(store::DataSet& ds, std::vector<GridColumn> columns, bool editable, QObject* parent)
    : QAbstractTableModel(parent), ds_(ds), columns_(std::move(columns)), editable_(editable) {
    for (const auto& c : columns_) fieldIndex_.push_back(ds_.def().fieldIndex(c.field));
}

int RateTableModel::insertRow() const {
    return ds_.active() && ds_.state() == store::DataSetState::Insert ? ds_.recordCount() : -1;
}

int RateTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !ds_.active()) return 0;
    return ds_.recordCount() + (insertRow() >= 0 ? 1 : 0);
}

int RateTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(columns_.size()); }

store::Value RateTableModel::value(int row, int column) const {
    const bool buffered = (ds_.state() == store::DataSetState::Insert && row == insertRow()) ||
                          (ds_.state() == store::DataSetState::Edit && row == ds_.recNo());
    if (buffered) return ds_.field(columns_[static_cast<size_t>(column)].field);
    if (row < 0 || row >= ds_.recordCount()) return {};
    return ds_.valueAt(row, fieldIndex_[static_cast<size_t>(column)]);
}

QString RateTableModel::text(int row, int column) const {
    const store::Value v = value(row, column);
    if (v.isNull()) return {};
    switch (columns_[static_cast<size_t>(column)].kind) {
        case CellKind::Date: {
            const auto d = v.asDate();
            return d ? QString::fromStdString(d->toString()) : QString();
        }
        case CellKind::Rate: return QString::fromStdString(formatAmount(v.asFloat(), 2));
        case CellKind::Plain: return plainNumber(v.asFloat());
    }
    return {};
}

QVariant RateTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole && columns_[static_cast<size_t>(index.column())].kind == CellKind::Plain) {
        // shown with two decimals like the other rates; edited with every decimal it has
        const store::Value v = value(index.row(), index.column());
        return v.isNull() ? QString() : QString::fromStdString(formatAmount(v.asFloat(), 2));
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole) return text(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(columns_[static_cast<size_t>(index.column())].kind == CellKind::Date ? Qt::AlignCenter
                                                                                                         : (Qt::AlignRight | Qt::AlignVCenter));
    return {};
}

QVariant RateTableModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    if (role == Qt::DisplayRole) return columns_[static_cast<size_t>(section)].caption;
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignCenter);
    return {};
}

Qt::ItemFlags RateTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable_) f |= Qt::ItemIsEditable;
    return f;
}

void RateTableModel::reload() {
    beginResetModel();
    endResetModel();
}

// ---------------------------------------------------------------- delegate

RateCellDelegate::RateCellDelegate(RateGridWidget& grid, const Clock& clock, ui::MessageService& messages)
    : QStyledItemDelegate(&grid), grid_(grid), clock_(clock), messages_(messages) {}

QWidget* RateCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    if (!grid_.beginRowEdit(index.row())) return nullptr;
    auto* editor = new CellEditor(grid_.model()->column(index.column()).kind, clock_, parent);
    editor->edit()->installEventFilter(const_cast<RateCellDelegate*>(this));
    return editor;
}

void RateCellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const {
    // A date editor is never narrower than a whole date beside its buttons.
    QRect r = option.rect;
    r.setWidth(std::max(r.width(), editor->minimumSizeHint().width()));
    editor->setGeometry(r);
}

void RateCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* e = editorOf(editor)) e->edit()->setText(grid_.model()->text(index.row(), index.column()));
}

void RateCellDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
    auto* e = editorOf(editor);
    if (!e || problem(editor)) return;
    const std::string t = e->edit()->text().trimmed().toStdString();
    store::Value v;
    if (!t.empty()) {
        if (e->kind() == CellKind::Date) v = Date::parse(t);
        else if (const auto x = parseAmount(t)) v = *x;
        else v = t;  // the plain editor: the table refuses what is not a number
    }
    grid_.setCell(index.row(), index.column(), v);
}

std::optional<std::string> RateCellDelegate::problem(QWidget* editor) const {
    auto* e = editorOf(editor);
    if (!e) return std::nullopt;
    const std::string t = e->edit()->text().toStdString();
    if (e->kind() == CellKind::Date) return validateDateCell(t);
    if (e->kind() == CellKind::Rate) return validateRateCell(t);
    return std::nullopt;  // the annual TOM is not validated
}

bool RateCellDelegate::refuse(QWidget* editor) {
    const auto why = problem(editor);
    if (!why) return false;
    if (!reporting_) {
        reporting_ = true;
        messages_.ShowInfo(ui::utf8Text(*why));
        reporting_ = false;
        // the cell keeps the focus until its value is valid or the edit is cancelled
        QTimer::singleShot(0, editor, [editor] { editor->setFocus(Qt::OtherFocusReason); });
    }
    return true;
}

bool RateCellDelegate::eventFilter(QObject* object, QEvent* event) {
    CellEditor* editor = editorOf(object);
    if (!editor) return QStyledItemDelegate::eventFilter(object, event);
    if (editor->property("closing").toBool()) return false;  // handed back to the view already
    auto close = [&](EndEditHint hint, bool commit) {
        editor->setProperty("closing", true);
        if (commit) emit commitData(editor);
        emit closeEditor(editor, hint);
    };
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
            case Qt::Key_Return:
            case Qt::Key_Enter: {
                if (refuse(editor)) return true;
                // Enter acts as Tab: on to the next cell
                close(key->key() == Qt::Key_Backtab ? EditPreviousItem : EditNextItem, true);
                return true;
            }
            case Qt::Key_Escape:
                close(RevertModelCache, false);
                return true;
            default:
                break;
        }
        return false;
    }
    if (event->type() == QEvent::FocusOut) {
        if (reporting_) return false;
        const QWidget* to = QApplication::focusWidget();
        if (to && editor->isAncestorOf(to)) return false;
        if (refuse(editor)) return false;
        close(NoHint, true);
        return false;
    }
    return false;
}

// ---------------------------------------------------------------- view

void RateTableView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete && state() != EditingState) {
        if (deletePressed) deletePressed();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
        // Enter acts as Tab
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QTableView::keyPressEvent(&tab);
        return;
    }
    QTableView::keyPressEvent(event);
}

// ---------------------------------------------------------------- grid

RateGridWidget::RateGridWidget(store::DataSet& ds, GridSpec gridSpec, ui::MessageService& messages, const Clock& clock, QWidget* parent)
    : QWidget(parent), ds_(ds), spec_(std::move(gridSpec)), messages_(messages) {
    model_ = new RateTableModel(ds_, spec_.columns, spec_.editable, this);
    view_ = new RateTableView(this);
    view_->setObjectName(spec_.viewName);
    view_->setModel(model_);
    view_->setItemDelegate(new RateCellDelegate(*this, clock, messages_));
    view_->setSelectionBehavior(QAbstractItemView::SelectItems);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setSortingEnabled(false);
    view_->setTabKeyNavigation(true);
    view_->verticalHeader()->setDefaultSectionSize(20);
    view_->horizontalHeader()->setSectionsClickable(false);
    view_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    view_->setEditTriggers(spec_.editable ? (QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed)
                                          : QAbstractItemView::NoEditTriggers);
    view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);  // fitColumns shares out the width
    view_->horizontalHeader()->setStretchLastSection(false);
    view_->viewport()->installEventFilter(this);
    fitColumns();  // the needed widths already for a page not yet shown
    if (spec_.editable) view_->deletePressed = [this] { deleteCurrent(); };
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &RateGridWidget::onCurrentRowChanged);

    std::vector<ui::NavButton> buttons{ui::NavButton::First, ui::NavButton::Prior, ui::NavButton::Next, ui::NavButton::Last};
    if (spec_.editable)
        buttons.insert(buttons.end(), {ui::NavButton::Insert, ui::NavButton::Delete, ui::NavButton::Post, ui::NavButton::Cancel, ui::NavButton::Refresh});
    nav_ = new ui::NavigatorWidget(spec_.navigatorName, buttons, this, rateHints());
    if (auto* del = nav_->button(ui::NavButton::Delete)) del->setEnabled(false);  // the views do not delete
    connect(nav_, &ui::NavigatorWidget::clicked, this, &RateGridWidget::navigate);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(nav_);
    layout->addWidget(view_, 1);
    if (spec_.separateDeleteButton) {
        deleteNav_ = new ui::NavigatorWidget(QStringLiteral("cxDBNavigator5"), {ui::NavButton::Delete}, this, rateHints());
        // its own delete action never runs: the question decides (cxDBNavigator5ButtonsButtonClick)
        connect(deleteNav_, &ui::NavigatorWidget::clicked, this, [this](ui::NavButton) { deleteCurrent(); });
        layout->addWidget(deleteNav_);
    }
    sync();
}

// Each column gets at least its designed width, its caption and a whole value; a wider grid
// shares the room out in the same proportions.
void RateGridWidget::fitColumns() {
    const QFontMetrics fm(view_->font());
    QFont headerFont = view_->horizontalHeader()->font();
    const QFontMetrics header(headerFont);
    std::vector<int> need;
    int total = 0;
    for (size_t i = 0; i < spec_.columns.size(); ++i) {
        const GridColumn& c = spec_.columns[i];
        const int content = fm.horizontalAdvance(c.kind == CellKind::Date ? QStringLiteral("00.00.0000") : QStringLiteral("-000,00"));
        const int w = std::max({c.width, header.horizontalAdvance(c.caption) + 24, content + 16});
        need.push_back(w);
        total += w;
    }
    if (total == 0) return;
    const int avail = std::max(view_->viewport()->width(), total);
    int given = 0;
    for (size_t i = 0; i < need.size(); ++i) {
        int w = static_cast<int>(static_cast<long long>(need[i]) * avail / total);
        if (i + 1 == need.size()) w = avail - given;  // the rounding remainder to the last column
        view_->horizontalHeader()->resizeSection(static_cast<int>(i), w);
        given += w;
    }
}

bool RateGridWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_->viewport() && event->type() == QEvent::Resize) fitColumns();
    return QWidget::eventFilter(watched, event);
}

int RateGridWidget::editingRow() const {
    if (!ds_.active()) return -1;
    if (ds_.state() == store::DataSetState::Insert) return model_->insertRow();
    if (ds_.state() == store::DataSetState::Edit) return ds_.recNo();
    return -1;
}

void RateGridWidget::sync() {
    syncing_ = true;
    const int column = std::max(0, view_->currentIndex().column());
    model_->reload();
    selectCurrent(column);
    syncing_ = false;
}

void RateGridWidget::selectCurrent(int column) {
    if (column < 0) column = std::max(0, view_->currentIndex().column());
    const int row = editingRow() >= 0 ? editingRow() : (ds_.active() ? ds_.recNo() : -1);
    const bool was = syncing_;
    syncing_ = true;
    if (row >= 0 && row < model_->rowCount()) view_->setCurrentIndex(model_->index(row, column));
    syncing_ = was;
}

bool RateGridWidget::leavePendingRow() {
    if (editingRow() < 0) return true;
    // an open editor commits what it holds when it loses the focus
    if (view_->editing()) view_->setFocus();
    const bool ok = postRate(ds_, messages_);
    sync();
    return ok && editingRow() < 0;
}

bool RateGridWidget::beginRowEdit(int row) {
    if (!spec_.editable || !ds_.active()) return false;
    const int editing = editingRow();
    if (editing == row) return true;
    if (editing >= 0) {
        if (!leavePendingRow()) return false;
        if (row >= model_->rowCount()) return false;
    }
    if (ds_.recNo() != row && row < ds_.recordCount()) ds_.moveTo(row);
    const bool ok = ds_.edit();
    if (!ok) QTimer::singleShot(0, this, [this] { sync(); });
    return ok;
}

void RateGridWidget::setCell(int row, int column, const store::Value& v) {
    if (editingRow() != row) return;
    try {
        ds_.setField(model_->column(column).field, v);
    } catch (const store::StoreError& e) {
        messages_.showError(ui::utf8Text(e.what()));
    }
    emit model_->dataChanged(model_->index(row, 0), model_->index(row, model_->columnCount() - 1));
}

void RateGridWidget::onCurrentRowChanged(const QModelIndex& current, const QModelIndex& previous) {
    if (syncing_ || !current.isValid()) return;
    const int editing = editingRow();
    if (editing < 0 || current.row() == editing || previous.row() != editing) return;
    // Leaving the row being edited posts it; a refused row keeps the focus.
    const int targetRow = current.row();
    const int targetColumn = current.column();
    QTimer::singleShot(0, this, [this, targetRow, targetColumn] {
        if (editingRow() < 0) return;
        const int before = ds_.recNo();
        const bool ok = leavePendingRow();
        if (ok && targetRow < ds_.recordCount() && before == ds_.recNo()) {
            syncing_ = true;
            view_->setCurrentIndex(model_->index(targetRow, targetColumn));
            syncing_ = false;
            ds_.moveTo(targetRow);
        }
    });
}

void RateGridWidget::navigate(ui::NavButton b) {
    if (!ds_.active()) return;
    try {
        switch (b) {
            case ui::NavButton::First:
            case ui::NavButton::Prior:
            case ui::NavButton::Next:
            case ui::NavButton::Last:
                if (!leavePendingRow()) return;
                if (b == ui::NavButton::First) ds_.first();
                else if (b == ui::NavButton::Prior) ds_.prior();
                else if (b == ui::NavButton::Next) ds_.next();
                else ds_.last();
                selectCurrent();
                break;
            case ui::NavButton::Insert:
                if (!spec_.editable || !leavePendingRow()) return;
                ds_.append();  // appended at the end
                sync();
                view_->setFocus();
                view_->setCurrentIndex(model_->index(model_->insertRow(), 0));
                view_->scrollTo(view_->currentIndex());  // the new row at the end comes into view
                view_->edit(view_->currentIndex());  // the first cell of the new row gets the focus
                break;
            case ui::NavButton::Delete:
                break;  // the views themselves do not delete
            case ui::NavButton::Post:
                view_->setFocus();  // commits an open editor
                if (editingRow() >= 0) leavePendingRow();
                break;
            case ui::NavButton::Cancel:
                view_->setFocus();
                ds_.cancel();
                sync();
                break;
            case ui::NavButton::Refresh:
                reread();
                break;
        }
    } catch (const store::StoreError& e) {
        messages_.showError(ui::utf8Text(e.what()));
        sync();
    }
}

void RateGridWidget::deleteCurrent() {
    if (!spec_.editable || !ds_.active()) return;
    if (ds_.state() != store::DataSetState::Insert) {
        const int row = view_->currentIndex().row();
        if (row >= 0 && row < ds_.recordCount() && row != ds_.recNo()) ds_.moveTo(row);  // the focused row
    }
    confirmAndDeleteRate(ds_, messages_);
    sync();
}

void RateGridWidget::reread() {
    if (!ds_.active()) return;
    try {
        ds_.refresh();
    } catch (const store::StoreError& e) {
        messages_.showError(ui::utf8Text(e.what()));
    }
    sync();
}

void RateGridWidget::detach() {
    if (view_->editing()) view_->setFocus();
    ds_.close();
    sync();
    setEnabled(false);
}

void RateGridWidget::attach() {
    setEnabled(true);
    try {
        ds_.open();
        ds_.first();
    } catch (const store::StoreError& e) {
        messages_.showError(ui::utf8Text(e.what()));
    }
    sync();
}

}  // namespace orv::rates
