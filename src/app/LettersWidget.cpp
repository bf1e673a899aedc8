#include "app/LettersWidget.h"

#include "output/rtf/RtfDocument.h"
#include "output/rtf/RtfReader.h"
#include "records/Letters.h"
#include "store/DataSet.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv::app {

using ui::NavButton;

namespace {

const char* const ImportQuestion = "P O Z O R !  Obstoječi dopis bo nadomeščen z novim! Ali res želite uvoziti novi dopis ?";
const char* const Filter = "Dopisi (*.rtf)";

// A hint "short|long": the short one on the button, the long one in the status line.
QToolButton* toolButton(const char* name, const QString& text, const QString& hint, QWidget* parent, bool checkable = true) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    b->setToolTip(bar < 0 ? hint : hint.left(bar));
    if (bar >= 0) b->setStatusTip(hint.mid(bar + 1));
    b->setCheckable(checkable);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);  // the editor keeps the focus and its selection
    return b;
}

}  // namespace

LettersWidget::LettersWidget(AppContext& ctx, QWidget* parent) : QGroupBox(QStringLiteral(" Dopisi "), parent), ctx_(ctx) {
    setObjectName(QStringLiteral("DopisiGB"));
    editor_ = new QTextEdit(this);
    editor_->setObjectName(QStringLiteral("Editor"));
    editor_->setAcceptRichText(true);
    editor_->setTabChangesFocus(false);  // tab characters belong to letters
    // lines as long as on the printed page (17.4 cm at 96 dots per inch); a narrower editor scrolls
    editor_->setLineWrapMode(QTextEdit::FixedPixelWidth);
    editor_->setLineWrapColumnOrWidth(658);
    // both ways, each when the letter needs it
    editor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    editor_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // the selection stays visible when the focus goes to the font boxes
    QPalette pal = editor_->palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
    editor_->setPalette(pal);
    editor_->setEnabled(false);

    fontName_ = new QComboBox(this);
    fontName_->setObjectName(QStringLiteral("FontName"));
    fontName_->setMinimumContentsLength(16);
    // a font the letter names but this machine lacks is still shown by its name, and may be typed
    fontName_->setEditable(true);
    fontName_->setInsertPolicy(QComboBox::NoInsert);
    fontName_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    fillFontList(QString());
    fontSize_ = new QSpinBox(this);
    fontSize_->setObjectName(QStringLiteral("FontSize"));
    fontSize_->setRange(6, 400);
    fontSize_->setKeyboardTracking(false);
    auto* bold = toolButton("BoldButton", QStringLiteral("B"), QStringLiteral("Bold"), this);
    QFont f = bold->font();
    f.setBold(true);
    bold->setFont(f);
    auto* italic = toolButton("ItalicButton", QStringLiteral("I"), QStringLiteral("Italic"), this);
    f = italic->font();
    f.setItalic(true);
    italic->setFont(f);
    auto* underline = toolButton("UnderlineButton", QStringLiteral("U"), QStringLiteral("Underline"), this);
    f = underline->font();
    f.setUnderline(true);
    underline->setFont(f);
    auto* left = toolButton("AlignLeftButton", QStringLiteral("≡←"), QStringLiteral("Align Left|Aligns text at the left indent"), this);
    auto* centre = toolButton("AlignCenterButton", QStringLiteral("≡"), QStringLiteral("Center|Centers text between margins"), this);
    auto* right = toolButton("AlignRightButton", QStringLiteral("→≡"), QStringLiteral("Align Right|Aligns text at the right indent"), this);
    auto* bullets = toolButton("BulletsButton", QStringLiteral("•"), QStringLiteral("Bullets|Inserts a bullet on the current line"), this);

    auto* tools = new QHBoxLayout;
    tools->setContentsMargins(0, 0, 0, 0);
    tools->addWidget(fontName_);
    tools->addWidget(fontSize_);
    for (QWidget* w : std::initializer_list<QWidget*>{bold, italic, underline, left, centre, right, bullets}) tools->addWidget(w);
    tools->addStretch(1);

    nav_ = new ui::NavigatorWidget(QStringLiteral("cxDBNavigator8"),
                                   {NavButton::First, NavButton::Prior, NavButton::Next, NavButton::Last, NavButton::Post, NavButton::Cancel}, this,
                                   {{NavButton::First, QStringLiteral("Prvi dopis")},
                                    {NavButton::Prior, QStringLiteral("Predhodni dopis")},
                                    {NavButton::Next, QStringLiteral("Naslednji dopis")},
                                    {NavButton::Last, QStringLiteral("Zadnji dopis")},
                                    {NavButton::Post, QStringLiteral("Shrani dopis")},
                                    {NavButton::Cancel, QStringLiteral("Prekliči spremembe")}});
    print_ = new QPushButton(QStringLiteral("Natisni"), this);
    print_->setObjectName(QStringLiteral("Button2"));
    auto* uvoz = new QPushButton(QStringLiteral("Uvoz"), this);
    uvoz->setObjectName(QStringLiteral("BtUvoziDopis"));
    uvoz->setToolTip(QStringLiteral("Uvozi dopis iz datoteke"));
    auto* izvoz = new QPushButton(QStringLiteral("Izvoz"), this);
    izvoz->setObjectName(QStringLiteral("BtIzvoziDopis"));
    izvoz->setToolTip(QStringLiteral("Izvozi dopis v datoteko"));
    auto* below = new QHBoxLayout;
    below->setContentsMargins(0, 0, 0, 0);
    below->addWidget(nav_);
    below->addStretch(1);
    below->addWidget(print_);
    below->addWidget(uvoz);
    below->addWidget(izvoz);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(tools);
    layout->addWidget(editor_, 1);
    layout->addLayout(below);

    chooseImportFile = [this](const QString& title) {
        return QFileDialog::getOpenFileName(this, title, QString(), QString::fromLatin1(Filter));
    };
    chooseExportFile = [this](const QString& proposed) {
        QFileDialog dialog(this, QStringLiteral("Izvoz dopisa v datoteko"), proposed, QString::fromLatin1(Filter));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("rtf"));
        dialog.setOption(QFileDialog::DontConfirmOverwrite);  // an existing file is replaced without asking
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first() : QString();
    };

    connect(editor_, &QTextEdit::selectionChanged, this, &LettersWidget::EditorPropertiesSelectionChange);
    connect(editor_, &QTextEdit::cursorPositionChanged, this, &LettersWidget::EditorPropertiesSelectionChange);
    connect(fontName_, &QComboBox::activated, this, [this](int) { FontNamePropertiesChange(); });
    connect(fontSize_, &QSpinBox::valueChanged, this, [this](int) { FontSizePropertiesChange(); });
    auto charButton = [this](QToolButton* b, auto apply) {
        connect(b, &QToolButton::clicked, this, [this, b, apply] {
            QTextCharFormat fmt;
            apply(fmt, b->isChecked());
            // on the selection, or the word at the cursor, as word processors do
            QTextCursor c = editor_->textCursor();
            if (!c.hasSelection()) c.select(QTextCursor::WordUnderCursor);
            c.mergeCharFormat(fmt);
            editor_->mergeCurrentCharFormat(fmt);
        });
    };
    charButton(bold, [](QTextCharFormat& fmt, bool on) { fmt.setFontWeight(on ? QFont::Bold : QFont::Normal); });
    charButton(italic, [](QTextCharFormat& fmt, bool on) { fmt.setFontItalic(on); });
    charButton(underline, [](QTextCharFormat& fmt, bool on) { fmt.setFontUnderline(on); });
    for (auto [b, a] : {std::pair{left, Qt::AlignLeft}, std::pair{centre, Qt::AlignHCenter}, std::pair{right, Qt::AlignRight}})
        connect(b, &QToolButton::clicked, this, [this, a = a] {
            editor_->setAlignment(a | Qt::AlignAbsolute);
            EditorPropertiesSelectionChange();
        });
    connect(bullets, &QToolButton::clicked, this, [this](bool on) {
        QTextCursor c = editor_->textCursor();
        c.beginEditBlock();
        if (on) {
            QTextListFormat lf;
            lf.setStyle(QTextListFormat::ListDisc);
            lf.setIndent(1);
            c.createList(lf);
        } else if (QTextList* list = c.currentList()) {
            list->remove(c.block());
            QTextBlockFormat bf = c.blockFormat();
            bf.setIndent(0);
            c.setBlockFormat(bf);
        }
        c.endEditBlock();
    });
    connect(nav_, &ui::NavigatorWidget::clicked, this, &LettersWidget::navigatorClicked);
    connect(print_, &QPushButton::clicked, this, [this] {
        if (modified()) saveLetter();  // the letter printed is the one shown
        if (ctx_.printInterest) ctx_.printInterest();
    });
    connect(uvoz, &QPushButton::clicked, this, &LettersWidget::BtUvoziDopisClick);
    connect(izvoz, &QPushButton::clicked, this, &LettersWidget::BtIzvoziDopisClick);
}

LettersWidget::~LettersWidget() {
    // After shutdown closed the working database the data set is gone, with nothing to unhook.
    if (letters_ && ctx_.db.find("Dopisi") == letters_) letters_->afterScroll = nullptr;
}

QToolButton* LettersWidget::button(const char* name) const { return findChild<QToolButton*>(QString::fromLatin1(name)); }

void LettersWidget::attach(store::DataSet& letters) {
    letters_ = &letters;
    // a calculation makes its letter current: the edits of the letter shown are kept first
    letters.afterScroll = [this](store::DataSet&) { TDopisiAfterScroll(); };
    editor_->setEnabled(true);
    TDopisiAfterScroll();
}

std::string LettersWidget::currentName() const {
    return letters_ && letters_->active() && letters_->recNo() >= 0 ? letters_->field("ImeDopisa").asText() : std::string();
}

bool LettersWidget::modified() const { return editor_->document()->isModified(); }

void LettersWidget::TDopisiAfterScroll() {
    if (modified() && !shownName_.empty() && shownName_ != currentName()) {
        try {
            records::writeLetterBytes(letters_->database(), shownName_, output::rtfFileOfDocument(*editor_->document()));
        } catch (const std::exception& e) {
            ctx_.messages.showError(QString::fromUtf8(e.what()));
        }
    }
    loadCurrent();
}

void LettersWidget::loadCurrent() {
    const QSignalBlocker block(editor_);
    shownName_ = currentName();
    const bool any = !shownName_.empty();
    setTitle(any ? QStringLiteral(" Dopis - ") + QString::fromStdString(letters_->field("OpisDopisa").asText()) + QStringLiteral(" ")
                 : QStringLiteral(" Dopisi "));
    if (any) {
        const auto blob = letters_->field("Dopis").asBlob();
        output::readRtf(QByteArray(reinterpret_cast<const char*>(blob.data()), static_cast<qsizetype>(blob.size())), *editor_->document());
    } else {
        editor_->clear();
    }
    editor_->document()->setModified(false);
    editor_->setEnabled(any);
    editor_->moveCursor(QTextCursor::Start);  // a letter is read from its head
    EditorPropertiesSelectionChange();
}

bool LettersWidget::saveLetter() {
    if (shownName_.empty() || !letters_) return false;
    try {
        if (!records::writeLetterBytes(letters_->database(), shownName_, output::rtfFileOfDocument(*editor_->document()))) return false;
        editor_->document()->setModified(false);
        const QSignalBlocker block(editor_);
        auto scroll = letters_->afterScroll;
        letters_->afterScroll = nullptr;  // the same letter, read again: the editor keeps its cursor
        letters_->refresh();
        letters_->afterScroll = scroll;
        return true;
    } catch (const std::exception& e) {
        ctx_.messages.showError(QString::fromUtf8(e.what()));
        return false;
    }
}

void LettersWidget::navigatorClicked(NavButton button) {
    if (!letters_ || !letters_->active()) return;
    switch (button) {
        case NavButton::First: letters_->first(); break;
        case NavButton::Prior: letters_->prior(); break;
        case NavButton::Next: letters_->next(); break;
        case NavButton::Last: letters_->last(); break;
        case NavButton::Post: saveLetter(); break;
        case NavButton::Cancel:
            editor_->document()->setModified(false);
            loadCurrent();
            break;
        default: break;
    }
}

void LettersWidget::fillFontList(const QString& shown) {
    const QSignalBlocker block(fontName_);
    fontName_->clear();
    QStringList families = recent_;
    for (const QString& f : QFontDatabase::families())
        if (!families.contains(f)) families << f;
    fontName_->addItems(families);
    const int at = fontName_->findText(shown);
    fontName_->setCurrentIndex(at);
    if (at < 0 && !shown.isEmpty()) fontName_->setEditText(shown);
}

void LettersWidget::EditorPropertiesSelectionChange() {
    updating_ = true;
    const QTextCharFormat fmt = editor_->textCursor().charFormat();
    const QStringList fam = fmt.fontFamilies().toStringList();
    const QString family = fam.isEmpty() ? editor_->document()->defaultFont().family() : fam.front();
    if (fontName_->currentText() != family) {
        const int at = fontName_->findText(family);
        fontName_->setCurrentIndex(at);
        if (at < 0) fontName_->setEditText(family);
    }
    const double pt = fmt.fontPointSize() > 0 ? fmt.fontPointSize() : editor_->document()->defaultFont().pointSizeF();
    fontSize_->setValue(std::max(6, static_cast<int>(pt + 0.5)));
    if (auto* b = button("BoldButton")) b->setChecked(fmt.fontWeight() >= QFont::Bold);
    if (auto* b = button("ItalicButton")) b->setChecked(fmt.fontItalic());
    if (auto* b = button("UnderlineButton")) b->setChecked(fmt.fontUnderline());
    const Qt::Alignment a = editor_->alignment();
    if (auto* b = button("AlignLeftButton")) b->setChecked(!(a & (Qt::AlignHCenter | Qt::AlignRight)));
    if (auto* b = button("AlignCenterButton")) b->setChecked(a & Qt::AlignHCenter);
    if (auto* b = button("AlignRightButton")) b->setChecked(a & Qt::AlignRight);
    if (auto* b = button("BulletsButton")) b->setChecked(editor_->textCursor().currentList() != nullptr);
    updating_ = false;
}

void LettersWidget::applyToCurrentText(const QTextCharFormat& format) {
    QTextCursor c = editor_->textCursor();
    if (!c.hasSelection()) {
        // nothing selected: the default attributes of the letter, that is all of its text
        c.select(QTextCursor::Document);
    }
    c.mergeCharFormat(format);
    editor_->mergeCurrentCharFormat(format);
}

void LettersWidget::FontNamePropertiesChange() {
    if (updating_ || !editor_->isEnabled()) return;
    const QString family = fontName_->currentText();
    if (family.isEmpty()) return;
    QTextCharFormat fmt;
    fmt.setFontFamilies(QStringList{family});
    applyToCurrentText(fmt);
    recent_.removeAll(family);
    recent_.prepend(family);
    while (recent_.size() > 3) recent_.removeLast();
    fillFontList(family);
}

void LettersWidget::FontSizePropertiesChange() {
    if (updating_ || !editor_->isEnabled()) return;
    QTextCharFormat fmt;
    fmt.setFontPointSize(fontSize_->value());
    applyToCurrentText(fmt);
}

void LettersWidget::BtUvoziDopisClick() {
    if (shownName_.empty()) return;
    const QString file = chooseImportFile(QStringLiteral("Uvoz dopisa : ") + QString::fromStdString(letters_->field("OpisDopisa").asText()));
    if (file.isEmpty()) return;
    if (!ctx_.messages.askYesNo(QString::fromUtf8(ImportQuestion))) return;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        ctx_.messages.showError(QStringLiteral("Datoteke %1 ni mogoče prebrati: %2").arg(file, in.errorString()));
        return;
    }
    const QByteArray bytes = in.readAll();
    try {
        // stored as the file has it, whatever it holds
        records::writeLetterBytes(letters_->database(), shownName_, bytes.toStdString());
        editor_->document()->setModified(false);
        letters_->refresh();
        loadCurrent();
    } catch (const std::exception& e) {
        ctx_.messages.showError(QString::fromUtf8(e.what()));
    }
}

void LettersWidget::BtIzvoziDopisClick() {
    if (shownName_.empty()) return;
    if (modified()) saveLetter();  // the letter exported is the one shown
    const QString file = chooseExportFile(QString::fromStdString(letters_->field("OpisDopisa").asText()) + QStringLiteral(".rtf"));
    if (file.isEmpty()) return;
    const auto blob = letters_->field("Dopis").asBlob();
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(reinterpret_cast<const char*>(blob.data()), static_cast<qint64>(blob.size())) < 0 ||
        !out.commit())
        ctx_.messages.showError(QStringLiteral("Datoteke %1 ni mogoče zapisati: %2").arg(file, out.errorString()));
}

}  // namespace orv::app
