#include "app/IzpisiPage.h"
#include "app/LettersWidget.h"

#include "ui/PagePartsWidget.h"
#include "records/PartnerTableModel.h"
#include "app/PripisiGridWidget.h"
#include "records/Partners.h"
#include "records/ReportHeaderTexts.h"
#include "store/DataSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv::app {

namespace {

using ui::NavButton;

// The sample result between the notes: it only shows where the table of the report stands.
const char* const SampleResult =
    "Od          Do          Dni   Glavnica   Obr.m.   Obresti   Skupaj\n"
    "01.01.2006  31.01.2006   31   1.000,00   10,50       8,92   1.008,92\n"
    "01.02.2006  28.02.2006   28   1.000,00   10,50       8,05   1.016,97\n"
    "01.03.2006  31.03.2006   31   1.000,00   10,50       8,92   1.025,89\n"
    "Skupaj                   90                          25,89   1.025,89";

QPlainTextEdit* memo(const char* name, int lines, QWidget* parent) {
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(QLatin1String(name));
    m->setTabChangesFocus(true);
    m->setLineWrapMode(QPlainTextEdit::WidgetWidth);  // the notes are prose; no sideways scrolling
    // room for the lines, the document margins and the frame
    m->setFixedHeight(m->fontMetrics().lineSpacing() * lines + 2 * static_cast<int>(m->document()->documentMargin()) + 2 * m->frameWidth() + 2);
    return m;
}

QLabel* navyLabel(const char* name, const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 128));  // navy
    l->setPalette(p);
    return l;
}

void setMemoText(QPlainTextEdit* m, const QString& text) {
    const QSignalBlocker block(m);
    if (m->toPlainText() != text) m->setPlainText(text);
}

}  // namespace

IzpisiPage::IzpisiPage(AppContext& ctx, QWidget* parent) : BasePage(ctx, QStringLiteral("TabIzpisi"), parent) {
    auto* content = new QWidget(this);
    auto* splitter = new QSplitter(Qt::Vertical, content);
    splitter->setObjectName(QStringLiteral("IzpisiSplitter"));
    splitter->setChildrenCollapsible(false);

    auto* top = new QWidget(splitter);
    top->setObjectName(QStringLiteral("IzpisGB"));
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 4);  // the splitter handle keeps clear of the buttons

    auto* left = new QVBoxLayout;
    left->setSpacing(4);
    left->addWidget(buildTexts(top));
    headerNav_ = new ui::NavigatorWidget(QStringLiteral("IzracunNavigator"), {NavButton::Post, NavButton::Cancel}, top,
                                            {{NavButton::Post, QStringLiteral("Shrani spremembe")},
                                             {NavButton::Cancel, QStringLiteral("Prekliči spremembe")}});
    connect(headerNav_, &ui::NavigatorWidget::clicked, this, &IzpisiPage::headerNavigatorClicked);
    btIzpisi_ = ui::parts::button("BtIzpisi", QStringLiteral("Natisni"), top);
    connect(btIzpisi_, &QPushButton::clicked, this, &IzpisiPage::BtIzpisiClick);
    auto* below = new QHBoxLayout;
    below->addWidget(headerNav_);
    below->addStretch(1);
    below->addWidget(btIzpisi_);
    left->addLayout(below);
    topLayout->addLayout(left, 11);

    notes_ = ui::parts::groupBox("PripisiGB", QStringLiteral(" Opombe na izpisih "), top);
    new QVBoxLayout(notes_);
    notes_->layout()->setContentsMargins(4, 4, 4, 4);
    topLayout->addWidget(notes_, 8);

    letters_ = new LettersWidget(ctx_, splitter);
    splitter->addWidget(top);
    splitter->addWidget(letters_);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter, 1);
    setContent(content);
    updateNavigator();
    setEnabled(false);  // until the tables are open
}

IzpisiPage::~IzpisiPage() = default;

QWidget* IzpisiPage::buildTexts(QWidget* parent) {
    texts_ = ui::parts::groupBox("VsebineGB", QStringLiteral(" Označite vsebine, ki jih želite na izpisu: "), parent);
    auto* grid = new QGridLayout(texts_);
    grid->setContentsMargins(6, 4, 6, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);

    chFirma_ = ui::parts::checkBox("CHFirma", QStringLiteral("Naziv našega podjetja"), texts_);
    memoFirma_ = memo("DBMemoFirma", 6, texts_);
    memoFirma_->setReadOnly(true);

    chPartner_ = ui::parts::checkBox("CHPartner", QStringLiteral("Naslovnik"), texts_);
    comboPartner_ = new QComboBox(texts_);
    comboPartner_->setObjectName(QStringLiteral("ComboPartner"));
    partnerList_ = new records::PartnerTableModel({{"KNaziv", QStringLiteral("Kratki naziv")}, {"Ulica", QStringLiteral("Ulica")}, {"Kraj", QStringLiteral("Kraj")}},
                                         comboPartner_);
    auto* partnerView = new QTableView(comboPartner_);
    partnerView->setSelectionBehavior(QAbstractItemView::SelectRows);
    partnerView->verticalHeader()->setVisible(false);
    partnerView->horizontalHeader()->setStretchLastSection(true);
    partnerView->setShowGrid(false);
    partnerView->setMinimumWidth(400);  // the list is wider than the box
    comboPartner_->setModel(partnerList_);
    comboPartner_->setView(partnerView);
    comboPartner_->setModelColumn(0);
    partnerView->setColumnWidth(0, 170);
    partnerView->setColumnWidth(1, 130);
    memoPartner_ = memo("DBMemoPartner", 3, texts_);

    auto* title = navyLabel("LbSpecifikacija", QStringLiteral("Specifikacija obračuna obresti "), texts_);
    auto* date = navyLabel("LbDatum", QStringLiteral(" Datum: 24.05.2006"), texts_);

    chZgOpom_ = ui::parts::checkBox("CHZgOpom", QStringLiteral("Zgornja opomba"), texts_);
    comboZgOpom_ = new QComboBox(texts_);
    comboZgOpom_->setObjectName(QStringLiteral("ComboZgOpom"));
    memoZgOpom_ = memo("DBMemoZgOpom", 4, texts_);

    sample_ = new QPlainTextEdit(texts_);
    sample_->setObjectName(QStringLiteral("MemoVzorec"));
    sample_->setReadOnly(true);
    sample_->setFocusPolicy(Qt::NoFocus);
    sample_->setLineWrapMode(QPlainTextEdit::NoWrap);
    sample_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sample_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont tiny(QStringLiteral("Monospace"));
    tiny.setStyleHint(QFont::TypeWriter);
    tiny.setPixelSize(8);
    sample_->setFont(tiny);
    sample_->setPlainText(QString::fromUtf8(SampleResult));
    sample_->setFixedHeight(QFontMetrics(tiny).lineSpacing() * 5 + 10);

    chSpOpom_ = ui::parts::checkBox("CHSpOpom", QStringLiteral("Spodnja opomba"), texts_);
    comboSpOpom_ = new QComboBox(texts_);
    comboSpOpom_->setObjectName(QStringLiteral("ComboSpOpom"));
    memoSpOpom_ = memo("DBMemoSpOpom", 4, texts_);

    auto boxAndList = [](QCheckBox* box, QComboBox* combo) {
        auto* v = new QVBoxLayout;
        v->setSpacing(2);
        v->addWidget(box);
        if (combo) v->addWidget(combo);
        v->addStretch(1);
        return v;
    };
    int row = 0;
    grid->addLayout(boxAndList(chFirma_, nullptr), row, 0);
    grid->addWidget(memoFirma_, row++, 1);
    grid->addLayout(boxAndList(chPartner_, comboPartner_), row, 0);
    grid->addWidget(memoPartner_, row++, 1);
    auto* titles = new QHBoxLayout;
    titles->addWidget(title);
    titles->addStretch(1);
    titles->addWidget(date);
    grid->addLayout(titles, row++, 0, 1, 2);
    grid->addLayout(boxAndList(chZgOpom_, comboZgOpom_), row, 0);
    grid->addWidget(memoZgOpom_, row++, 1);
    grid->addWidget(sample_, row++, 0, 1, 2);
    grid->addLayout(boxAndList(chSpOpom_, comboSpOpom_), row, 0);
    grid->addWidget(memoSpOpom_, row++, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(0, 160);
    grid->setRowStretch(row, 1);

    connect(chFirma_, &QCheckBox::toggled, this, &IzpisiPage::companyBlockToggled);
    connect(chPartner_, &QCheckBox::toggled, this, &IzpisiPage::CHPartnerClick);
    connect(chZgOpom_, &QCheckBox::toggled, this, &IzpisiPage::CHZgOpomClick);
    connect(chSpOpom_, &QCheckBox::toggled, this, &IzpisiPage::CHSpOpomClick);
    connect(comboPartner_, &QComboBox::currentIndexChanged, this, &IzpisiPage::ComboPartnerPropertiesEditValueChanged);
    connect(comboZgOpom_, &QComboBox::currentIndexChanged, this, &IzpisiPage::ComboZgOpomPropertiesEditValueChanged);
    connect(comboSpOpom_, &QComboBox::currentIndexChanged, this, &IzpisiPage::ComboSpOpomPropertiesEditValueChanged);
    connect(memoPartner_, &QPlainTextEdit::textChanged, this, &IzpisiPage::DBMemoPartnerPropertiesChange);
    connect(memoZgOpom_, &QPlainTextEdit::textChanged, this, &IzpisiPage::DBMemoZgOpomPropertiesChange);
    connect(memoSpOpom_, &QPlainTextEdit::textChanged, this, &IzpisiPage::DBMemoSpOpomPropertiesChange);
    return texts_;
}

LettersWidget* IzpisiPage::lettersWidget() const { return static_cast<LettersWidget*>(letters_.data()); }

void IzpisiPage::afterStart() {
    store::DataSet* notes = ctx_.db.find("Pripisi");
    if (!header() || !notes || !ctx_.db.local || !ctx_.db.shared) return;
    if (store::DataSet* letters = ctx_.db.find("Dopisi")) lettersWidget()->attach(*letters);
    if (!notesGrid_) {
        notesGrid_ = makeNotesGrid(*notes, ctx_.messages, ctx_.clock, notes_);
        notes_->layout()->addWidget(notesGrid_);
        connect(notesGrid_->model(), &grid::DataSetTableModel::stored, this, [this] {
            try {
                fillNoteCombo(comboZgOpom_);
                fillNoteCombo(comboSpOpom_);
            } catch (const std::exception& e) {
                ctx_.messages.showError(ui::utf8Text(e.what()));
            }
        });
    }
    if (!started_) window()->installEventFilter(this);
    started_ = true;
    setEnabled(true);
    reloadLists();
    readHeader();
    UpdateReportTextControls();
}

store::DataSet* IzpisiPage::header() const { return ctx_.db.find("Izracun"); }

// ---- lists ----

void IzpisiPage::reloadLists() {
    if (!started_) return;
    try {
        const QSignalBlocker block(comboPartner_);
        partnerList_->loadFrom(*ctx_.db.shared);
        fillNoteCombo(comboZgOpom_);
        fillNoteCombo(comboSpOpom_);
    } catch (const std::exception& e) {
        ctx_.messages.showError(ui::utf8Text(e.what()));
    }
}

// The list keeps its choice when the notes change (a deleted note leaves no choice).
void IzpisiPage::fillNoteCombo(QComboBox* combo) {
    const QSignalBlocker block(combo);
    const auto chosen = choice(combo);
    combo->clear();
    for (const auto& note : records::reusableNotes(*ctx_.db.local))
        combo->addItem(QString::fromStdString(note.title), static_cast<qlonglong>(note.id));
    showChoice(combo, chosen.value_or(0));
}

void IzpisiPage::showChoice(QComboBox* combo, std::int64_t id) {
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(id > 0 ? combo->findData(static_cast<qlonglong>(id), Qt::UserRole) : -1);
}

std::optional<std::int64_t> IzpisiPage::choice(const QComboBox* combo) {
    if (combo->currentIndex() < 0) return std::nullopt;
    const QVariant v = combo->currentData(Qt::UserRole);
    if (!v.isValid()) return std::nullopt;
    return v.toLongLong();
}

// ---- the header ----

void IzpisiPage::readHeader() {
    store::DataSet* ds = header();
    if (!started_ || !ds) return;
    try {
        ds->refresh();
    } catch (const std::exception& e) {
        ctx_.messages.showError(ui::utf8Text(e.what()));
        return;
    }
    const bool any = ds->recNo() >= 0;
    auto value = [&](const char* field) { return any ? ds->field(field) : store::Value(); };
    auto text = [&](const char* field) { return QString::fromStdString(value(field).asText()); };
    auto check = [&](QCheckBox* box, const char* field) {
        const QSignalBlocker block(box);
        box->setChecked(value(field).asBool());
    };
    check(chFirma_, "PisiFirmo");
    check(chPartner_, "PisiPartner");
    check(chZgOpom_, "PisiZgOpombo");
    check(chSpOpom_, "PisiSpOpombo");
    setMemoText(memoFirma_, text("Firma"));
    setMemoText(memoPartner_, text("Naziv"));
    setMemoText(memoZgOpom_, text("ZgOpomba"));
    setMemoText(memoSpOpom_, text("SpOpomba"));
    {
        const QSignalBlocker block(comboPartner_);
        const std::int64_t sif = value("SifStranke").asInt();
        comboPartner_->setCurrentIndex(sif > 0 ? partnerList_->rowOfSifra(static_cast<int>(sif)) : -1);
    }
    showChoice(comboZgOpom_, value("SifZgOpom").asInt());
    showChoice(comboSpOpom_, value("SifSpOpom").asInt());
    marks_.clear();
    updateNavigator();
    UpdateReportTextControls();
}

bool IzpisiPage::postHeader(const Changes& changes) {
    store::DataSet* ds = header();
    if (!started_ || !ds) return false;
    try {
        ds->refresh();
        if (ds->isEmpty()) {
            ds->append();  // the first edit of an empty header creates it
        } else {
            ds->first();
            if (!ds->edit()) {
                readHeader();
                return false;
            }
        }
        for (const auto& [field, v] : changes) ds->setField(field, v);
        // what was typed goes in as the memo holds it
        if (marks_.partner) ds->setField("Naziv", memoPartner_->toPlainText().toStdString());
        if (marks_.upperNote) ds->setField("ZgOpomba", memoZgOpom_->toPlainText().toStdString());
        if (marks_.lowerNote) ds->setField("SpOpomba", memoSpOpom_->toPlainText().toStdString());
        DSIzracunUpdateData(*ds);
        if (!ds->post()) {
            ds->cancel();
            readHeader();
            return false;
        }
    } catch (const std::exception& e) {
        ds->cancel();
        ctx_.messages.showError(ui::utf8Text(e.what()));
        readHeader();
        return false;
    }
    readHeader();
    if (ctx_.reportTextsChanged) ctx_.reportTextsChanged();
    return true;
}

// A hand-typed memo no longer names where its text came from.
void IzpisiPage::DSIzracunUpdateData(store::DataSet& ds) {
    for (const auto& [field, v] : marks_.fieldsToZero()) ds.setField(field, store::Value(v));
    marks_.clear();
}

void IzpisiPage::UpdateReportTextControls() {
    memoFirma_->setEnabled(chFirma_->isChecked());
    comboPartner_->setEnabled(chPartner_->isChecked());
    memoPartner_->setEnabled(chPartner_->isChecked());
    comboZgOpom_->setEnabled(chZgOpom_->isChecked());
    memoZgOpom_->setEnabled(chZgOpom_->isChecked());
    comboSpOpom_->setEnabled(chSpOpom_->isChecked());
    memoSpOpom_->setEnabled(chSpOpom_->isChecked());
}

void IzpisiPage::updateNavigator() {
    const bool pending = hasPendingEdits();
    for (NavButton b : {NavButton::Post, NavButton::Cancel})
        if (QToolButton* t = headerNav_->button(b)) t->setEnabled(pending);
}

// ---- handlers ----

void IzpisiPage::companyBlockToggled() {
    Changes changes{{"PisiFirmo", store::Value(chFirma_->isChecked())}};
    // Unchecked, the block keeps its text; it is built anew only when checked again.
    if (chFirma_->isChecked()) {
        try {
            changes.emplace_back("Firma", records::companyBlock(records::readCompanyData(*ctx_.db.local)));
        } catch (const std::exception& e) {
            ctx_.messages.showError(ui::utf8Text(e.what()));
        }
    }
    postHeader(changes);
    UpdateReportTextControls();
}

void IzpisiPage::CHPartnerClick() {
    Changes changes{{"PisiPartner", store::Value(chPartner_->isChecked())}};
    addChosenPartner(changes);
    postHeader(changes);
    UpdateReportTextControls();
}

// Another partner becomes the addressee at once: its number, name, address, tax number and
// account go into the header (as the partner boxes of the interest tabs do), so the block and
// the paper show it and the interest tabs' boxes show the same partner.
void IzpisiPage::ComboPartnerPropertiesEditValueChanged() {
    const int row = comboPartner_->currentIndex();
    if (!(row >= 0 && partnerList_->sifraAt(row))) return;
    Changes changes;
    addChosenPartner(changes);
    if (postHeader(changes)) emit addresseeChosen();
    UpdateReportTextControls();
}

void IzpisiPage::addChosenPartner(Changes& changes) {
    const int row = comboPartner_->currentIndex();
    const auto sifra = row >= 0 ? partnerList_->sifraAt(row) : std::nullopt;
    if (!sifra) return;
    changes.emplace_back("SifStranke", store::Value(static_cast<std::int64_t>(*sifra)));
    try {
        if (const auto fields = records::partnerHeaderFields(*ctx_.db.shared, *sifra)) {
            changes.insert(changes.end(), fields->begin(), fields->end());
            marks_.partner = false;  // the partner's name replaces what was typed
            ctx_.state.zamChanged = true;
            ctx_.state.pogChanged = true;
        }
    } catch (const std::exception& e) {
        ctx_.messages.showError(ui::utf8Text(e.what()));
    }
}

void IzpisiPage::noteBoxClicked(QCheckBox* box, QComboBox* combo, const char* printField, const char* textField, bool& mark) {
    Changes changes{{printField, store::Value(box->isChecked())}};
    if (box->isChecked()) {
        if (const auto id = choice(combo)) {
            try {
                if (const auto text = records::reusableText(*ctx_.db.local, *id)) {
                    changes.emplace_back(textField, *text);
                    mark = false;  // the reusable text replaces what was typed
                }
            } catch (const std::exception& e) {
                ctx_.messages.showError(ui::utf8Text(e.what()));
            }
        }
    }
    postHeader(changes);
    UpdateReportTextControls();
}

void IzpisiPage::noteChosen(QComboBox* combo, const char* idField, const char* textField, bool& mark) {
    const auto id = choice(combo);
    if (!id) return;
    Changes changes{{idField, store::Value(*id)}};
    try {
        if (const auto text = records::reusableText(*ctx_.db.local, *id)) {
            changes.emplace_back(textField, *text);
            mark = false;
        }
    } catch (const std::exception& e) {
        ctx_.messages.showError(ui::utf8Text(e.what()));
    }
    postHeader(changes);
}

void IzpisiPage::CHZgOpomClick() { noteBoxClicked(chZgOpom_, comboZgOpom_, "PisiZgOpombo", "ZgOpomba", marks_.upperNote); }
void IzpisiPage::CHSpOpomClick() { noteBoxClicked(chSpOpom_, comboSpOpom_, "PisiSpOpombo", "SpOpomba", marks_.lowerNote); }
void IzpisiPage::ComboZgOpomPropertiesEditValueChanged() { noteChosen(comboZgOpom_, "SifZgOpom", "ZgOpomba", marks_.upperNote); }
void IzpisiPage::ComboSpOpomPropertiesEditValueChanged() { noteChosen(comboSpOpom_, "SifSpOpom", "SpOpomba", marks_.lowerNote); }

void IzpisiPage::DBMemoPartnerPropertiesChange() {
    marks_.partner = true;
    updateNavigator();
}
void IzpisiPage::DBMemoZgOpomPropertiesChange() {
    marks_.upperNote = true;
    updateNavigator();
}
void IzpisiPage::DBMemoSpOpomPropertiesChange() {
    marks_.lowerNote = true;
    updateNavigator();
}

void IzpisiPage::headerNavigatorClicked(NavButton button) {
    if (button == NavButton::Post) postHeader({});
    else if (button == NavButton::Cancel) readHeader();
}

void IzpisiPage::BtIzpisiClick() {
    if (hasPendingEdits()) postHeader({});  // the print shows what the page shows
    if (ctx_.printInterest) ctx_.printInterest();
}

// ---- showing and leaving ----

void IzpisiPage::showEvent(QShowEvent* event) {
    BasePage::showEvent(event);
    if (!started_) return;
    reloadLists();
    readHeader();
}

// Leaving the page for another page of the window posts what was typed. When the window itself
// goes (closing, or being destroyed) the close filter below has posted already.
void IzpisiPage::hideEvent(QHideEvent* event) {
    BasePage::hideEvent(event);
    if (started_ && hasPendingEdits() && window()->isVisible()) postHeader({});
}

bool IzpisiPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window() && event->type() == QEvent::Close && started_ && hasPendingEdits()) postHeader({});
    return BasePage::eventFilter(watched, event);
}

}  // namespace orv::app
