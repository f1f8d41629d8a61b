/*
 * Lets the user pick a print template and set the values that hold for the whole of it: print
 * offset, paper size, entry-screen size and feed direction. open() fills the list, and a change of
 * its current entry runs loadParam(), which reads the record into the editors and makes its id the
 * one that save, preview and item design act on. Each editor carries two properties, "stored" and
 * "edited", from which save() decides what to write. m_loading must be up while code fills the
 * editors, so that loading does not count as editing. Lengths are whole tenths of a millimetre;
 * the screen size is in pixels.
 */
#include "templates/PrintOffset.h"
#include "widgets/FormControls.h"

#include "core/Functions.h"
#include "core/MainCommands.h"
#include "core/TemplateRepository.h"
#include "core/WebLinks.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "templates/ImageShow.h"
#include "templates/PrintPreview.h"
#include "widgets/FormFace.h"
#include "widgets/Prompts.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QUrlQuery>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The form deletes itself on close and the QPointer then turns null by itself. open() relies on
// this to tell whether a form must be built, and instance() gives null while there is none.
static QPointer<TfrmPrintOffset> g_printOffset;

namespace {

// A whole-number editor; "." typed into it is swallowed like any other non-digit.
QSpinBox* numberEditor(const QString& name, int minimum, int maximum, QWidget* parent)
{
    // Without keyboard tracking valueChanged comes when an entry is finished, not at each digit:
    // typing 150 does not pass through 1 and 15, which would each mark the editor as edited.
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(minimum, maximum);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setKeyboardTracking(false);
    return box;
}

// Takes tenths of a millimetre, of which 100 make a centimetre: 150 gives "=1.5厘米" and 200 gives
// "=2厘米", as trailing zeros are dropped.
QString centimetres(int tenths)
{
    return u"="_s + QString::number(tenths / 100.0) + u"厘米"_s;
}

} // namespace

// Builds the buttons and gives them names, but no behaviour: the owner connects first and second
// itself. Both kinds keep the same order, so first is the button that lowers a value and second
// the one that raises it.
TArrowPair::TArrowPair(Qt::Orientation orientation, QWidget* parent) : QWidget(parent)
{
    // The casts are needed because the two layout classes are unrelated pointer types, and the
    // conditional operator must be given a common one.
    QBoxLayout* layout = orientation == Qt::Horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(this))
                                                       : static_cast<QBoxLayout*>(new QVBoxLayout(this));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    first = new QToolButton(this);
    second = new QToolButton(this);
    first->setArrowType(orientation == Qt::Horizontal ? Qt::LeftArrow : Qt::UpArrow);
    second->setArrowType(orientation == Qt::Horizontal ? Qt::RightArrow : Qt::DownArrow);
    first->setObjectName(orientation == Qt::Horizontal ? u"left"_s : u"up"_s);
    second->setObjectName(orientation == Qt::Horizontal ? u"right"_s : u"down"_s);
    layout->addWidget(first);
    layout->addWidget(second);
}

// Works in a fixed order: widgets first, then the default values, then the connections. Defaults
// set after the connections would be marked as edited.
TfrmPrintOffset::TfrmPrintOffset(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"frmPrintOffset"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"票据整体打印设置"_s);
    auto* main = new QHBoxLayout(this);
    listCheckTypeName = new QListWidget(this);
    listCheckTypeName->setObjectName(u"listCheckTypeName"_s);
    listCheckTypeName->setMinimumWidth(220);
    main->addWidget(listCheckTypeName);
    auto* right = new QVBoxLayout;
    main->addLayout(right, 1);
    lbTypeName = new QLabel(u"当前调整："_s, this);
    lbTypeName->setObjectName(u"lbTypeName"_s);
    right->addWidget(lbTypeName);

    auto* offsetBox = new QGroupBox(u"票据整体打印偏移( 负号表示相反方向 )"_s, this);
    auto* og = new QGridLayout(offsetBox);
    // Offsets may be negative, for a shift left or up. The limit of 3000 tenths is 30 cm in either
    // direction.
    XMove = numberEditor(u"XMove"_s, -3000, 3000, offsetBox);
    YMove = numberEditor(u"YMove"_s, -3000, 3000, offsetBox);
    UpDown1 = new TArrowPair(Qt::Horizontal, offsetBox);
    UpDown1->setObjectName(u"UpDown1"_s);
    UpDown2 = new TArrowPair(Qt::Vertical, offsetBox);
    UpDown2->setObjectName(u"UpDown2"_s);
    lbXMoveCm = new QLabel(offsetBox);
    lbXMoveCm->setObjectName(u"lbXMoveCm"_s);
    lbYMoveCm = new QLabel(offsetBox);
    lbYMoveCm->setObjectName(u"lbYMoveCm"_s);
    auto* xLabel = new QLabel(u"整体打印右移："_s, offsetBox);
    xLabel->setToolTip(u"打印的内容整体向右移动(向左移动用加负数来表示)"_s);
    XMove->setToolTip(xLabel->toolTip());
    auto* yLabel = new QLabel(u"整体打印下移："_s, offsetBox);
    yLabel->setToolTip(u"打印的内容整体向下移动(向上移动用加负数来表示)"_s);
    YMove->setToolTip(yLabel->toolTip());
    og->addWidget(xLabel, 0, 0);
    og->addWidget(XMove, 0, 1);
    og->addWidget(UpDown1, 0, 2);
    og->addWidget(lbXMoveCm, 0, 3);
    og->addWidget(yLabel, 1, 0);
    og->addWidget(YMove, 1, 1);
    og->addWidget(UpDown2, 1, 2);
    og->addWidget(lbYMoveCm, 1, 3);
    right->addWidget(offsetBox);

    auto* feedBox = new QGroupBox(u"打印机进纸方向（平推一般是纵向）"_s, this);
    auto* fl = new QHBoxLayout(feedBox);
    rdZX = new QRadioButton(u"纵向"_s, feedBox);
    rdZX->setObjectName(u"rdZX"_s);
    rdHX = new QRadioButton(u"横向"_s, feedBox);
    rdHX->setObjectName(u"rdHX"_s);
    // Both buttons share one parent, so Qt keeps them exclusive and checking one is enough.
    // Neither is connected to a save; their state is read when something else saves.
    rdZX->setChecked(true);
    lbHaveALook1 = new QLabel(u"<a href=\"#\">纵向进纸图示</a>"_s, feedBox);
    lbHaveALook1->setObjectName(u"lbHaveALook1"_s);
    lbHaveALook2 = new QLabel(u"<a href=\"#\">横向进纸图示</a>"_s, feedBox);
    lbHaveALook2->setObjectName(u"lbHaveALook2"_s);
    fl->addWidget(rdZX);
    fl->addWidget(lbHaveALook1);
    fl->addWidget(rdHX);
    fl->addWidget(lbHaveALook2);
    right->addWidget(feedBox);

    auto* paperBox = new QGroupBox(u"票据实际大小( 影响预览效果，不影响打印效果)"_s, this);
    auto* pg = new QGridLayout(paperBox);
    // Paper sizes are lengths like the offsets: 300 to 3000 is 3 to 30 cm wide, and the height
    // starts at 2 cm.
    edtPWidth = numberEditor(u"edtPWidth"_s, 300, 3000, paperBox);
    edtPHeight = numberEditor(u"edtPHeight"_s, 200, 3000, paperBox);
    lbPWidthCm = new QLabel(paperBox);
    lbPWidthCm->setObjectName(u"lbPWidthCm"_s);
    lbPHeightCm = new QLabel(paperBox);
    lbPHeightCm->setObjectName(u"lbPHeightCm"_s);
    pg->addWidget(new QLabel(u"票面宽："_s, paperBox), 0, 0);
    pg->addWidget(edtPWidth, 0, 1);
    pg->addWidget(lbPWidthCm, 0, 2);
    pg->addWidget(new QLabel(u"票面高："_s, paperBox), 1, 0);
    pg->addWidget(edtPHeight, 1, 1);
    pg->addWidget(lbPHeightCm, 1, 2);
    right->addWidget(paperBox);

    auto* screenBox = new QGroupBox(u"软件填开界面大小（影响填单界面，不影响打印效果）"_s, this);
    auto* sg = new QGridLayout(screenBox);
    // These two are pixels, not lengths, so they have no centimetre label beside them.
    edtTWidth = numberEditor(u"edtTWidth"_s, 300, 1200, screenBox);
    edtTHeight = numberEditor(u"edtTHeight"_s, 200, 900, screenBox);
    sg->addWidget(new QLabel(u"界面宽："_s, screenBox), 0, 0);
    sg->addWidget(edtTWidth, 0, 1);
    sg->addWidget(new QLabel(u"界面高："_s, screenBox), 1, 0);
    sg->addWidget(edtTHeight, 1, 1);
    right->addWidget(screenBox);

    auto* buttons = new QHBoxLayout;
    btSaveMove = new QPushButton(u"保存整体设置"_s, this);
    btSaveMove->setObjectName(u"btSaveMove"_s);
    btPreviewIt = new QPushButton(u"预览"_s, this);
    btPreviewIt->setObjectName(u"btPreviewIt"_s);
    Button1 = new QPushButton(u"结束设置"_s, this);
    Button1->setObjectName(u"Button1"_s);
    buttons->addWidget(btSaveMove);
    buttons->addWidget(btPreviewIt);
    buttons->addWidget(Button1);
    right->addLayout(buttons);
    btPrintItemSet = new QPushButton(u"整体上差不多，我要调整某单项的打印位置"_s, this);
    btPrintItemSet->setObjectName(u"btPrintItemSet"_s);
    right->addWidget(btPrintItemSet);
    lbLink = new QLabel(u"<a href=\"#\">>>到棠鹭网站看看推荐的整体偏移设置</a>"_s, this);
    lbLink->setObjectName(u"lbLink"_s);
    right->addWidget(lbLink);

    // At creation the paper shows the readers' default size.
    edtPHeight->setValue(TemplateNames::kDefaultPaperHeight.value);
    edtPWidth->setValue(TemplateNames::kDefaultPaperWidth.value);
    // Called by hand, since the editors are not yet connected and the default values set above
    // have updated no label.
    showCentimetres();

    for (QSpinBox* box : editors()) {
        // Gives save() a value to fall back on for an editor that no load has filled yet.
        box->setProperty("stored", box->value());
        connect(box, &QSpinBox::valueChanged, this, [this, box] {
            if (!m_loading)
                box->setProperty("edited", true);
            showCentimetres();
        });
    }
    // valueChanged comes before editingFinished, so the editor is already marked as edited when
    // save() reads it. The two screen-size editors do not save by themselves; their values go
    // along with the next save from anywhere.
    for (QSpinBox* box : {XMove, YMove, edtPWidth, edtPHeight})
        connect(box, &QSpinBox::editingFinished, this, [this] { save(SaveFrom::Other); });
    // A double-click in the text lands on the line edit inside the spin box, not on the spin box,
    // so the filter has to sit there.
    for (QSpinBox* box : {edtTWidth, edtTHeight})
        box->findChild<QLineEdit*>()->installEventFilter(this);
    // Enter in an editor is the editor's; no button is pressed by it.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);
    connect(UpDown1->first, &QToolButton::clicked, this, [this] { moveBy(XMove, -10); });
    connect(UpDown1->second, &QToolButton::clicked, this, [this] { moveBy(XMove, 10); });
    // Up moves the print up: the offset downwards gets smaller.
    connect(UpDown2->first, &QToolButton::clicked, this, [this] { moveBy(YMove, -10); });
    connect(UpDown2->second, &QToolButton::clicked, this, [this] { moveBy(YMove, 10); });
    // Needed beside the connection below: a click on the entry that is already current changes
    // nothing there, but still reloads the template here. A click on another entry loads it twice,
    // with the same result.
    connect(listCheckTypeName, &QListWidget::itemClicked, this, [this] { loadParam(); });
    // The cursor keys make another template current just as a click does: the editors follow it.
    connect(listCheckTypeName, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* now) {
        if (now)
            loadParam();
    });
    connect(btSaveMove, &QPushButton::clicked, this, [this] { btSaveMoveClick(); });
    connect(btPreviewIt, &QPushButton::clicked, this, [this] { btPreviewItClick(); });
    connect(btPrintItemSet, &QPushButton::clicked, this, [this] { btPrintItemSetClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { close(); });
    connect(lbHaveALook1, &QLabel::linkActivated, this, [this] { lbHaveALookClick(false); });
    connect(lbHaveALook2, &QLabel::linkActivated, this, [this] { lbHaveALookClick(true); });
    connect(lbLink, &QLabel::linkActivated, this, [this] { linkClick(); });
    FormControls::siteLink(lbLink);
}

TfrmPrintOffset::~TfrmPrintOffset() = default;

TfrmPrintOffset* TfrmPrintOffset::instance()
{
    return g_printOffset;
}

// The id is set before FormShow(), which looks for it in the list. An id of 0 or less asks for no
// particular template.
void TfrmPrintOffset::open(int checkTypeId)
{
    if (!g_printOffset)
        g_printOffset = new TfrmPrintOffset;
    g_printOffset->FCheckTypeID = checkTypeId;
    g_printOffset->FormShow();
    prompts().execModal(g_printOffset);
}

QList<QSpinBox*> TfrmPrintOffset::editors() const
{
    return {XMove, YMove, edtPWidth, edtPHeight, edtTWidth, edtTHeight};
}

void TfrmPrintOffset::FormShow()
{
    listCheckTypeName->clear();
    try {
        QStringList names;
        // Blank and repeated names are left out. loadParam() finds a template by its name alone,
        // so two entries with the same name would lead to the same record.
        for (const QString& name : TemplateRepository().enabledFullNames(QString())) {
            if (!trimText(name).isEmpty() && !names.contains(name))
                names << name;
        }
        listCheckTypeName->addItems(names);
        TemplateRepository repo;
        int row = -1;
        // The search must be over before a row is made current: that runs loadParam(), which
        // overwrites FCheckTypeID with the id of the entry shown.
        for (int i = 0; i < names.size() && FCheckTypeID > 0; ++i) {
            if (repo.idByFullName(names.at(i)) == FCheckTypeID) {
                row = i;
                break;
            }
        }
        // An id that is asked for but not in the list is reported, and the first entry is shown
        // instead. With no id asked for, the first entry is shown without a message.
        if (row < 0 && FCheckTypeID > 0)
            prompts().inform(u"没有找到编号为"_s + QString::number(FCheckTypeID) + u"的票据，请查看是否存在或被隐藏。"_s);
        if (!names.isEmpty())
            listCheckTypeName->setCurrentRow(row < 0 ? 0 : row);
    } catch (const std::exception&) {
    }
    if (QListWidgetItem* item = listCheckTypeName->currentItem())
        lbTypeName->setText(u"当前调整："_s + item->text());
    // Covers an empty list too, where no entry becomes current and so no signal has loaded
    // anything.
    loadParam();
    FormFaceLoad(this);
}

void TfrmPrintOffset::loadParam()
{
    // Making a row current runs this method once more from inside. It has to happen before
    // m_loading is raised, because the inner run lowers the flag when it ends.
    if (!listCheckTypeName->currentItem() && listCheckTypeName->count() > 0)
        listCheckTypeName->setCurrentRow(0);
    const QListWidgetItem* item = listCheckTypeName->currentItem();
    const QString name = item ? trimText(item->text()) : QString();
    m_loading = true;
    try {
        TemplateRepository repo;
        const std::optional<int> id = name.isEmpty() ? std::nullopt : repo.idByFullName(name);
        const std::optional<TemplateRecord> r = id ? repo.load(*id) : std::nullopt;
        if (!r) {
            XMove->setValue(0);
            YMove->setValue(0);
        } else {
            // From here on, saving, previewing and item design all act on this template.
            FCheckTypeID = r->id;
            setWindowTitle(name + u"-"_s + QString::number(r->id));
            lbTypeName->setText(u"当前调整："_s + item->text());
            // The editors clamp to their ranges; what the user does not edit is written back as stored.
            const std::pair<QSpinBox*, int> values[] = {
                {XMove, r->xMove.value},           {YMove, r->yMove.value},
                {edtTHeight, r->screenHeight.value}, {edtTWidth, r->screenWidth.value},
                {edtPHeight, r->paperHeight().value}, {edtPWidth, r->paperWidth().value},
            };
            // An example with a stored offset of 3500: the editor clamps it to 3000, while
            // "stored" keeps 3500 and "edited" is false, so a save writes 3500 back. Resetting
            // "edited" also drops the marks left by the template shown before.
            for (const auto& [box, value] : values) {
                box->setValue(value);
                box->setProperty("stored", value);
                box->setProperty("edited", false);
            }
            (r->showsLandscape() ? rdHX : rdZX)->setChecked(true);
        }
    } catch (const std::exception&) {
    }
    // Reached after an exception as well, since the handler swallows it. If the flag stayed up,
    // later typing would not be marked as edited and save() would write the old values.
    m_loading = false;
    showCentimetres();
}

void TfrmPrintOffset::showCentimetres()
{
    // The offset labels show the distance without its sign: -150 reads "=1.5厘米", and the direction
    // is seen in the editor.
    lbXMoveCm->setText(centimetres(qAbs(XMove->value())));
    lbYMoveCm->setText(centimetres(qAbs(YMove->value())));
    lbPWidthCm->setText(centimetres(edtPWidth->value()));
    lbPHeightCm->setText(centimetres(edtPHeight->value()));
}

void TfrmPrintOffset::btSaveMoveClick()
{
    save(SaveFrom::Button);
}

// Writes all six values and the feed direction in one go, whichever control asked for it. The
// origin decides just how the outcome is told.
void TfrmPrintOffset::save(SaveFrom from)
{
    // Without a template the button explains itself, while leaving an editor does nothing, so
    // moving through the fields raises no message.
    if (FCheckTypeID <= 0) {
        if (from == SaveFrom::Button)
            prompts().inform(u"请选择要设置的票据类型！"_s);
        return;
    }
    // "edited" stays set after a save and is cleared by the next load, so later saves of the same
    // template go on writing what the editor shows.
    const auto written = [](const QSpinBox* box) {
        return box->property("edited").toBool() ? box->value() : box->property("stored").toInt();
    };
    TemplateRepository::WholePrint v;
    v.xMove = TenthMm(written(XMove));
    v.yMove = TenthMm(written(YMove));
    v.paperWidth = TenthMm(written(edtPWidth));
    v.paperHeight = TenthMm(written(edtPHeight));
    v.screenWidth = ScreenPx(written(edtTWidth));
    v.screenHeight = ScreenPx(written(edtTHeight));
    v.landscape = !rdZX->isChecked();
    int rows = 0;
    try {
        rows = TemplateRepository().saveWholePrint(FCheckTypeID, v);
    } catch (const std::exception&) {
        return;
    }
    // A negative count is the repository's sign of failure: the form reports it and closes. Zero
    // is no error, it means that nothing changed.
    if (rows < 0) {
        prompts().inform(u"票据整体属性量修改出错！"_s);
        close();
        return;
    }
    const QString text = rows > 0 ? u"票据整体属性修改成功！"_s : u"票据整体属性没有变动！"_s;
    // The button answers with a message box. Arrow clicks and finished edits put the same text in
    // the window title, so repeated small steps are not interrupted.
    if (from == SaveFrom::Button) {
        prompts().inform(text, u"提示"_s);
        setWindowTitle(lbTypeName->text());
    } else {
        setWindowTitle(text);
    }
}

void TfrmPrintOffset::moveBy(QSpinBox* editor, int step)
{
    if (FCheckTypeID <= 0) {
        prompts().inform(u"请在左侧选择要设置的快递单据！"_s);
        return;
    }
    // setValue() clamps, so 2995 plus 10 gives 3000. It marks the editor as edited before it
    // returns, which save() needs. It does not emit editingFinished, hence the explicit save.
    editor->setValue(editor->value() + step);
    save(SaveFrom::Other);
}

void TfrmPrintOffset::btPreviewItClick()
{
    // The preview gets the id alone and reads the record itself, so it shows the saved offset, not
    // an unsaved one.
    Tfm_PrintPreview::open(FCheckTypeID);
}

void TfrmPrintOffset::btPrintItemSetClick()
{
    // Design mode opens on this template, whichever bill form is active.
    MainCommands::run(u"nDesign"_s, FCheckTypeID);
    close();
}

void TfrmPrintOffset::lbHaveALookClick(bool landscape)
{
    TfrmImageShow::showHelpPicture(landscape ? u"sys_exHX.jpg"_s : u"sys_exZX.jpg"_s, QSize(400, 400));
}

void TfrmPrintOffset::linkClick()
{
    // With no current entry the type is sent empty. Full encoding is needed because template names
    // hold Chinese characters, and the path already contains a "?", so the query is joined on with
    // "&".
    const QListWidgetItem* item = listCheckTypeName->currentItem();
    QUrlQuery query(WebLinks::productQuery(fileVersionText(2)));
    query.addQueryItem(u"type"_s, item ? item->text() : QString());
    const QUrl url = WebLinks::siteUrl(u"/f_khzx.asp?rail=prtmatch.asp&"_s + query.toString(QUrl::FullyEncoded));
    browseLink(url);
}

bool TfrmPrintOffset::eventFilter(QObject* watched, QEvent* event)
{
    // A double-click turns off the screen-size editor it hits, and the event is consumed, so no
    // text gets selected. save() does not look at the enabled state: the value of a disabled
    // editor is still written.
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (QSpinBox* box : {edtTWidth, edtTHeight}) {
            if (watched == box->findChild<QLineEdit*>()) {
                // Stays off until the form is opened again.
                box->setEnabled(false);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmPrintOffset::done(int result)
{
    // Accepting, rejecting and closing a visible dialog all come through here. The face is saved
    // before the base class hides the form, and a failure in it must not keep the form from
    // closing.
    try {
        FormFaceSave(this);
    } catch (...) {
    }
    QDialog::done(result);
}
