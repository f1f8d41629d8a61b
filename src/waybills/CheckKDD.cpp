/*
 * Builds and runs the entry form for a courier waybill on top of TBillForm: it declares the boxes,
 * binds their signals, and turns them into database columns and back. Sender and receiver share
 * one set of routines, with kSender and kReceiver translating a role such as city or phone into
 * the object name of its box. Texts are read and written through fieldText and setFieldText by
 * those names, so a renamed box must be renamed in the tables as well. Combo boxes that float over
 * a field write their choice back into it, with FPickTarget remembering which field is being
 * served. Focus, double click and key events come together in eventFilter, which decides when a
 * box counts as entered or left. Changing a text often sets off further handlers, so the order of
 * writes matters in several methods.
 */
#include "waybills/CheckKDD.h"
#include "widgets/Prompts.h"
#include "waybills/MatchAddr.h"

#include "bankbills/BillCaption.h"
#include "bankbills/BillControls.h"
#include "core/AppCore.h"
#include "core/DAOPerson.h"
#include "core/EntryLimits.h"
#include "core/Errors.h"
#include "core/Functions.h"
#include "core/LayoutCache.h"
#include "core/Lookups.h"
#include "core/PrintEngine.h"
#include "platform/PrintFonts.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "sysdata/PartyPickers.h"
#include "waybills/MutiPrint.h"
#include "widgets/FormControls.h"
#include "widgets/HintBox.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSqlRecord>
#include <QToolButton>

#include <algorithm>

// The one open waybill form. A QPointer turns null by itself when the form is destroyed, so open()
// can't be handed a dangling pointer.
QPointer<TfmCheckKDD> fmCheckKDD;

namespace {

// The unit types by which people are listed: own units feed the sender's name list and picker,
// counterparties the receiver's. btSaveSKRClick stores a receiver under the second one, the same
// type the receiver lists ask for.
const QString kOwnUnits = QStringLiteral("我方单位");
const QString kCounterparties = QStringLiteral("往来单位");
constexpr int kMaxCopies = 50;

// The line edit behind a widget: the inner editor of a combo box, or the widget itself when it is
// a line edit. Null for anything else and for a combo box that is not editable, so callers test
// the answer.
QLineEdit* editorOf(QObject* w)
{
    if (auto* box = qobject_cast<QComboBox*>(w))
        return box->lineEdit();
    return qobject_cast<QLineEdit*>(w);
}

// Replaces the list but keeps what the user sees. Clearing an editable combo box empties its text
// and adding to an empty one selects the first item, so the text is taken beforehand and put back
// last. The box emits its change signals on the way; callers whose box writes back to a field
// block them.
void setItems(QComboBox* box, const QStringList& items)
{
    const QString text = box->currentText();
    box->clear();
    box->addItems(items);
    box->setEditText(text);
}

// The ten fields of a side, in the order the setters write them.
struct SideFields {
    // The tables below are filled by position and the members share one type, so two swapped
    // entries would compile and silently send one value into the other's box.
    const char* name;
    const char* contact;
    const char* province;
    const char* city;
    const char* town;
    const char* address;
    const char* phone;
    const char* mobile;
    const char* country;
    const char* postCode;
};
// The spelling, uneven case included, must match the declared controls exactly: savedColumns
// compares a control name with kReceiver.name by plain string equality.
constexpr SideFields kSender{"zdHKR",   "zdHKRLXR", "zdHKRS",     "zdHKRXS",        "edtFJRTown",
                             "zdHkrDZ", "zdhkrDH",  "hkrHandset", "edtCountryFrom", "zdHKRYB"};
constexpr SideFields kReceiver{"zdSKR",   "zdSKRLXR", "zdSKRS",     "zdSKRXS",        "edtSJRTown",
                               "zdSkrDZ", "zdskrDH",  "skrHandset", "edtCountryDest", "zdSKRYB"};

// Field names are plain ASCII, so Latin-1 is enough here. Chinese hints kept as char literals must
// go through fromUtf8 instead, as the fee list does.
QString n(const char* name)
{
    return QString::fromLatin1(name);
}

} // namespace

TfmCheckKDD::TfmCheckKDD()
    : TBillForm({WaybillRules::kKind, QStringLiteral("fmCheckKDD"), WaybillRules::kTable, QStringLiteral("mKDDSearch")})
{
}

// Defined here, where TPerson is a complete type: destroying the unique_ptr members FSender and
// FReceiver requires that.
TfmCheckKDD::~TfmCheckKDD() = default;

TfmCheckKDD* TfmCheckKDD::open()
{
    return TBillForm::open(fmCheckKDD);
}

// ---- fields ---------------------------------------------------------------------------------------------

void TfmCheckKDD::declareSide(bool sender)
{
    // Both sides get the same ten boxes and differ in hints, some length limits and the bold
    // contact. The lambdas below that name f capture a copy of the whole table, so they don't
    // depend on this reference after the method returns.
    const SideFields& f = sender ? kSender : kReceiver;
    QComboBox* name = addCombo(n(f.name), QString(), EntryLimits::kWaybillName);
    QLineEdit* contact = addEdit(n(f.contact), sender ? QStringLiteral("寄方联系人") : QStringLiteral("收方联系人"),
                                 EntryLimits::kPartyContact);
    if (sender)
        contact->setFont(windowsBold(contact->font()));
    addEdit(n(f.province), sender ? QStringLiteral("寄方所在省") : QStringLiteral("收方所在省"), EntryLimits::kPartyRegion);
    addEdit(n(f.city), sender ? QStringLiteral("寄方所在县/市") : QStringLiteral("收方所在县/市"), EntryLimits::kPartyRegion);
    addEdit(n(f.town), sender ? QStringLiteral("发件人镇/区") : QStringLiteral("收件人镇/区"), EntryLimits::kPartyRegion);
    TBillMemo* address = addMemo(n(f.address), sender ? QStringLiteral("寄方地址") : QStringLiteral("收件方地址"),
                                 EntryLimits::kPartyAddress);
    // Without wrapping, a text block takes exactly one line, so the block count read by
    // fitAddressFont equals the number of lines shown.
    address->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The memo and its viewport are both watched because key releases arrive at the memo, while
    // double clicks arrive at the viewport.
    address->installEventFilter(this);
    address->viewport()->installEventFilter(this);
    m_selectAllOnDoubleClick << address << name->lineEdit();
    name->lineEdit()->installEventFilter(this);
    // The receiver's phone takes the handset joined to it (合并手机到电话).
    addEdit(n(f.phone), sender ? QStringLiteral("寄方联系电话") : QStringLiteral("收方联系电话"),
            sender ? EntryLimits::kPartyPhone : EntryLimits::kMergedPhone);
    QLineEdit* mobile = addEdit(n(f.mobile), sender ? QStringLiteral("寄件方手机") : QStringLiteral("收方手机"),
                                EntryLimits::kPartyPhone);
    addEdit(n(f.country), sender ? QStringLiteral("寄方所在国家") : QStringLiteral("收方所在国家"), EntryLimits::kPartyCountry);
    addEdit(n(f.postCode), sender ? QStringLiteral("寄方邮编") : QStringLiteral("收方邮编"), EntryLimits::kPostCode);
    TBillShape* shape = sender ? addShape(QStringLiteral("shpHKR"), QStringLiteral("点击选取寄件人"), true)
                               : addShape(QStringLiteral("shpskr"), QStringLiteral("点击选取收件人"), false);

    connect(shape, &TBillShape::released, this, [this, sender] { pickParty(sender); });
    // Typing only marks the waybill changed; a name is looked up when chosen from the list or entered.
    connect(name, &QComboBox::textActivated, this, [this, sender] { nameChosen(sender); });
    // Enter goes to its own handler because it also accepts a mnemonic, which a choice from the
    // list never needs.
    connect(name->lineEdit(), &QLineEdit::returnPressed, this, [this, sender] { nameEntered(sender); });
    if (!sender) {
        // A template may give the receiver box its hint as the initial value.
        auto* hint = new HintBox(name, WaybillRules::kReceiverPlaceholder);
        // textEdited fires for typing but not for texts set by the program, so filling the side
        // from a person doesn't pass through the hint's edited().
        connect(name->lineEdit(), &QLineEdit::textEdited, hint, [hint](const QString& text) { hint->edited(text); });
    }
    // The company list is read when the box is first entered, not when the form is built. While
    // the list is still empty, a later entry reads it again.
    onEnter(name, [this, name, sender] {
        if (name->count() == 0)
            setItems(name, PartyPickers::loadCompanyList(sender ? kOwnUnits : kCounterparties));
    });
    // textChanged also fires when the program writes the box, so a handset filled in by setSide
    // reaches handsetChanged too.
    connect(mobile, &QLineEdit::textChanged, this, [this, sender] { handsetChanged(sender); });
    // Entering an empty or blank phone offers the handset when the template shows no handset box.
    // A phone that is already there is left alone.
    onEnter(field(n(f.phone)), [this, f] {
        if (trimText(fieldText(n(f.phone))).isEmpty() && !fieldShown(n(f.mobile)))
            setFieldText(n(f.phone), fieldText(n(f.mobile)));
    });
    // Province, city and country get a floating picker; the town is typed by hand.
    for (const char* picked : {f.province, f.city, f.country}) {
        QWidget* target = field(n(picked));
        // picked is compared with the members of f as a pointer, not as text. This works because
        // both come from the same table and the copy in f holds the same pointers. The picker
        // members are read when the box is entered, by which time declareFloatingPickers has
        // created them.
        onEnter(target, [this, target, picked, f] {
            QComboBox* picker = picked == f.province ? Cb_S : picked == f.city ? Cb_XS : cbCountry;
            showPicker(picker, target);
        });
    }
}

void TfmCheckKDD::declareFields()
{
    declareSide(true);
    declareSide(false);
    // The receiver's city box has to exist already, so this follows declareSide(false); the cast
    // result is used without a test.
    connect(qobject_cast<QLineEdit*>(field(QStringLiteral("zdSKRXS"))), &QLineEdit::textChanged, this,
            [this] { zdSKRXSChange(); });

    addEdit(QStringLiteral("zdPJBH"), QStringLiteral("速递单号"), EntryLimits::kBillNumber);
    addCombo(QStringLiteral("zdUserCode"), QString(), EntryLimits::kCourierAccount);
    QComboBox* sign = addCombo(QStringLiteral("zdSign"),
                               QStringLiteral("寄件人签名-可在字典管理中修改预选项，设计模式中设置默认值"), EntryLimits::kSignature);
    QComboBox* fromSite =
        addCombo(QStringLiteral("cbFromSite"), QStringLiteral("请在字典管理中修改始发站为您所在地区"), EntryLimits::kStation);
    addCombo(QStringLiteral("cbDestSite"), QStringLiteral("目的站"), EntryLimits::kStation);
    TBillMemo* goods = addMemo(QStringLiteral("zdWPNR"), QStringLiteral("物品内容(鼠标双击下拉选择)"), EntryLimits::kGoods);
    TBillMemo* remark =
        addMemo(QStringLiteral("zdBz"), QStringLiteral("备注说明(鼠标双击下拉选择)"), EntryLimits::kWaybillRemark);
    // For goods and remark the viewport alone is watched: they need the double click that opens
    // their picker, but no refitting of the font on key releases.
    goods->viewport()->installEventFilter(this);
    remark->viewport()->installEventFilter(this);
    QComboBox* pieces = addCombo(QStringLiteral("edtAmount"),
                                 QStringLiteral("可在设计模式中设置默认值，或者字典管理中设置下拉预选项"),
                                 EntryLimits::kPieces);
    for (int p : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20, 30, 50, 100})
        pieces->addItem(QString::number(p));
    // Adding the first item to an empty combo box selects it, which would leave "1" as the number
    // of pieces on a fresh waybill.
    pieces->setEditText(QString());
    addEdit(QStringLiteral("edtWeight"), QStringLiteral("重量"), EntryLimits::kFee);
    addEdit(QStringLiteral("edtMoney"), QStringLiteral("总费用"), EntryLimits::kTotalFee);
    QLineEdit* amount =
        addEdit(QStringLiteral("zdJEDX1"), QStringLiteral("金额大写(只需输入小写),如启用大写，请在设计模式里设定其等宽打印参数"));
    // The event filter reports the leaving of the amount box, onEnter its entering; the two switch
    // between the rendered amount and the figures typed.
    amount->installEventFilter(this);
    onEnter(amount, [this] { zdJEDX1Enter(); });
    const std::pair<const char*, const char*> fees[] = {
        {"zdJiaJiFee", "加急费"}, {"zdShouxuFee", "手续费"}, {"zdDaisJE", "代收金额"}, {"zdBaoZFee", "包装费"},
        {"zdYunFee", "运费"},     {"zdQiTaFee", "其他费"},   {"zdTiJi", "体积"},       {"zdSongHFee", "送货费"},
        {"zdBJJE", "保价金额"},   {"zdBJFee", "保价费"},
    };
    for (const auto& [name, hint] : fees)
        addEdit(n(name), QString::fromUtf8(hint), EntryLimits::kFee);
    declareFreeFields(true);
    addEdit(QStringLiteral("zdJFKHBM"), QStringLiteral("寄方客户编号"), EntryLimits::kCustomerCode);
    addEdit(QStringLiteral("zdSFKHBM"), QStringLiteral("收方客户编号"), EntryLimits::kCustomerCode);
    addEdit(QStringLiteral("zdTxt1"), QStringLiteral("固定文字"), EntryLimits::kFixedText);
    addEdit(QStringLiteral("zdTxt2"), QStringLiteral("固定文字"), EntryLimits::kFixedText);
    addEdit(QStringLiteral("zdNian"), QStringLiteral("寄出年"));
    addEdit(QStringLiteral("zdYue"), QStringLiteral("寄出月"));
    addEdit(QStringLiteral("zdRi"), QStringLiteral("寄出日"));
    addEdit(QStringLiteral("zdTime"), QStringLiteral("寄出时"), EntryLimits::kHour);
    addDatePicker(QStringLiteral("SelDate"));

    // Just the fixed "0," is captured. The template number is appended when the box is entered, so
    // with FCheckTypeID at 7 the list is asked for "0,7", and after a change of template for the
    // new number.
    const QString ids = QStringLiteral("0,");
    onEnter(sign, [this, sign, ids] { fillDictionaryBox(sign, QStringLiteral("发件人签名"), ids + QString::number(FCheckTypeID), true); });
    onEnter(fromSite, [this, fromSite, ids] {
        fillDictionaryBox(fromSite, QStringLiteral("始发站"), ids + QString::number(FCheckTypeID), true);
    });

    declareFloatingPickers();
    arrangeToolBar();
    arrangeOptionBar();
}

void TfmCheckKDD::declareFloatingPickers()
{
    Cb_S = addCombo(QStringLiteral("Cb_S"), QString(), EntryLimits::kPartyRegion);
    Cb_XS = addCombo(QStringLiteral("Cb_XS"), QString(), EntryLimits::kPartyRegion);
    cbCountry = addCombo(QStringLiteral("cbCountry"), QString(), EntryLimits::kPartyCountry);
    cbCountry->setEditText(QStringLiteral("中国"));
    cbBZ = addCombo(QStringLiteral("cbBZ"), QString(), EntryLimits::kWaybillRemark);
    cb_zdWPNR = addCombo(QStringLiteral("cb_zdWPNR"), QString(), EntryLimits::kGoods);
    // An editable combo box and its inner line edit can each report a loss of focus, so both are
    // watched; eventFilter maps the line edit back to its combo box.
    for (QComboBox* picker : {Cb_S, Cb_XS, cbCountry, cbBZ, cb_zdWPNR}) {
        picker->installEventFilter(this);
        picker->lineEdit()->installEventFilter(this);
        onEnter(picker, [this, picker] { fillPickerList(picker); });
    }
    m_selectAllOnDoubleClick << cbBZ->lineEdit() << cb_zdWPNR->lineEdit();
    // These two write back at every change; the others when they are left.
    connect(Cb_S, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        // A hidden picker may still change its text, for example while it is being prepared, and
        // that must not reach the field. The target is tested as well because none is set until a
        // picker has been opened.
        if (FPickTarget && !Cb_S->isHidden())
            setFieldText(FPickTarget->objectName(), text);
    });
    connect(cb_zdWPNR, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (!cb_zdWPNR->isHidden())
            setFieldText(QStringLiteral("zdWPNR"), text);
    });
}

void TfmCheckKDD::arrangeToolBar()
{
    btUpOrDown->setObjectName(QStringLiteral("btPosition"));
    btSaveSKRen->setText(QStringLiteral("存收件人"));
    btSaveSKRen->setToolTip(QStringLiteral("保存收件人到地址本（收发件人管理）"));
    btPaste = addToolButton(QStringLiteral("btPaste"), QStringLiteral("地址串识别(&W)"), QStringLiteral("粘贴识别外部收货地址"),
                            btOpenCheck);
    onCommand(btPaste, [this] { btPasteClick(); });
    btOpenCheck->setToolTip(QStringLiteral("打开历史保存的快递单数据"));
    btMultiPrintS->setToolTip(QStringLiteral("打印固定发件人+ 收件人列表"));
    btMultiPrintF->setToolTip(QStringLiteral("重复打印多份当前填写的单子"));
    // As on the acceptance draft: the batch list, batch printing and its recognition are reached from here.
    setToolButtonShown(btMultiPrintS, true);
    onCommand(btMultiPrintS, [this] { btMultiPrintSClick(); });
    setToolButtonShown(btMultiPrintF, true);
    setToolButtonShown(bt2CheckJZD, false);
}

void TfmCheckKDD::arrangeOptionBar()
{
    // The bank bills' options have no place on a waybill.
    for (QWidget* w : std::initializer_list<QWidget*>{cfgDateChinese, cfgMiniYear, cfgJEDXRMBChecked, lbBiz, cfgMoneyType,
                                                      cfgNoPrtSheep, cfgNoPrtDate, cfgNoPrtJEXX, cfgNoPrtJEDX, cfgNoPrtOutter})
        w->hide();
    // No currency: 记住选项 stores none for a waybill.
    cfgMoneyType->clear();
    cfgMoneyType->setEditText(QString());
    // The object name is not decoration: rememberedOptions refers to these check boxes by name.
    const auto option = [this](const char* name, const QString& caption, const QString& hint) {
        auto* box = new QCheckBox(caption, shortbar);
        box->setObjectName(n(name));
        box->setToolTip(hint);
        return box;
    };
    cfgDestSiteIsCity = option("cfgDestSiteIsCity", QStringLiteral("目的站=城市"), QString());
    cfgWantPrintRQ = option("cfgWantPrintRQ", QStringLiteral("打印日期"), QStringLiteral("如果一直不打印日期，可到设计模式中隐藏日期项目"));
    cfgWantPrintRQ->setChecked(true);
    Label1 = new QLabel(QStringLiteral("金额大写1格式:"), shortbar);
    Label1->setObjectName(QStringLiteral("Label1"));
    cfgJEDXFormat = new QComboBox(shortbar);
    cfgJEDXFormat->setObjectName(QStringLiteral("cfgJEDXFormat"));
    cfgJEDXFormat->addItems(WaybillRules::amountFormats());
    // Set before the signal is connected further down, so choosing the starting format doesn't run
    // zdJEDX1Exit on a form still being built.
    cfgJEDXFormat->setCurrentText(WaybillRules::kFiguresFormat);
    btRmember->setText(QStringLiteral("记住选项"));
    ckHandset2Phone = option("ckHandset2Phone", QStringLiteral("合并手机到电话"), QStringLiteral("当手机不可填写时才有效！"));
    ckPrintSJROnly = option("ckPrintSJROnly", QStringLiteral("仅打印收件方"), QStringLiteral("隐藏发件人信息"));
    ckPrintFJROnly = option("ckPrintFJROnly", QStringLiteral("仅打印发件人"),
                            QStringLiteral("国家、省、市、地址、电话、联系人、签名、邮编、(始发站/目的站、快递帐号）"));

    auto* bar = qobject_cast<QBoxLayout*>(shortbar->layout());
    // Taken out so that it can be inserted again among the new options. With at counting from 0,
    // the check boxes, label and format box fill places 0 to 3, btRmember lands at 4, and the
    // three ck options follow at 5 to 7.
    bar->removeWidget(btRmember);
    int at = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{cfgDestSiteIsCity, cfgWantPrintRQ, Label1, cfgJEDXFormat, btRmember,
                                                      ckHandset2Phone, ckPrintSJROnly, ckPrintFJROnly})
        bar->insertWidget(at++, w);

    // clicked is emitted for the user's clicks, not for setChecked. Restoring or resetting a tick
    // from the program therefore neither merges phones nor overwrites the destination.
    connect(cfgDestSiteIsCity, &QCheckBox::clicked, this, [this] { cfgDestSiteIsCityClick(); });
    connect(ckHandset2Phone, &QCheckBox::clicked, this, [this] { ckHandset2PhoneClick(); });
    for (QCheckBox* box : {cfgWantPrintRQ, ckPrintSJROnly, ckPrintFJROnly})
        connect(box, &QCheckBox::clicked, this, [this, box] { hideOptionClicked(box); });
    // A new format renders the amount again by running the same steps as leaving the box.
    connect(cfgJEDXFormat, &QComboBox::currentIndexChanged, this, [this] { zdJEDX1Exit(); });
}

// ---- options ----------------------------------------------------------------------------------------------

QList<TBillForm::HideOption> TfmCheckKDD::hideOptions() const
{
    // Collects the boxes each option governs. Printing the receiver alone hides the sender's list,
    // which also holds the departure station and the signature; printing the sender alone hides
    // the receiver's list with the destination. The date option passes false where the others keep
    // the default, since its tick asks for printing while theirs ask for leaving something out.
    QStringList sender, receiver;
    for (const SideFields* f : {&kSender, &kReceiver}) {
        QStringList& list = f == &kSender ? sender : receiver;
        for (const char* name : {f->name, f->contact, f->province, f->city, f->phone, f->postCode, f->address, f->town,
                                 f->mobile, f->country})
            list << n(name);
    }
    sender << QStringLiteral("cbFromSite") << QStringLiteral("zdSign");
    receiver << QStringLiteral("cbDestSite");
    return {
        {cfgWantPrintRQ,
         {QStringLiteral("zdNian"), QStringLiteral("zdYue"), QStringLiteral("zdRi"), QStringLiteral("zdTime"),
          QStringLiteral("SelDate")},
         false},
        {ckPrintSJROnly, sender},
        {ckPrintFJROnly, receiver},
    };
}

QStringList TfmCheckKDD::rememberedOptions() const
{
    // Names of check boxes, matching the object names given in arrangeOptionBar. The amount format
    // is a text and goes through rememberedTexts; the two options that print one side are not
    // remembered.
    return {QStringLiteral("cfgDestSiteIsCity"), QStringLiteral("cfgWantPrintRQ")};
}

QList<TBillForm::RememberedText> TfmCheckKDD::rememberedTexts() const
{
    return {{QStringLiteral("cfgJEDXFormat"), WaybillRules::kFiguresFormat}};
}

void TfmCheckKDD::templateLoaded()
{
    const QString ids = QStringLiteral("0,") + QString::number(FCheckTypeID);
    for (const auto& [box, dictionary] : {std::pair{QStringLiteral("zdSign"), QStringLiteral("发件人签名")},
                                          std::pair{QStringLiteral("cbFromSite"), QStringLiteral("始发站")}}) {
        // The dictionary lists depend on the template number, so they are replaced here even when
        // already filled, unlike in fillDictionaryBox. A text already in the box survives through
        // setItems; an empty box takes the first entry.
        auto* combo = qobject_cast<QComboBox*>(field(box));
        const QStringList items = LayoutCache().loadDMListByName(dictionary, ids);
        setItems(combo, items);
        if (combo->currentText().isEmpty() && !items.isEmpty())
            combo->setCurrentIndex(0);
    }
    // The merge option is read under a key that no template stores: it starts unticked on every template.
    ckHandset2Phone->setChecked(false);
    // The font size follows from the memo's line count and height, either of which loading a
    // template may have changed.
    fitAddressFont(n(kSender.address));
    fitAddressFont(n(kReceiver.address));
}

// Picks the point size from the number of lines and the height of the memo. It runs after a
// template is loaded and again after keys that can add or remove a line. A name that is not a memo
// is ignored.
void TfmCheckKDD::fitAddressFont(const QString& memo)
{
    auto* m = qobject_cast<QPlainTextEdit*>(field(memo));
    if (!m)
        return;
    QFont f = m->font();
    f.setPointSize(WaybillRules::addressFontSize(m->document()->blockCount(), m->height()));
    m->setFont(f);
}

// ---- captions and texts -----------------------------------------------------------------------------------

void TfmCheckKDD::setFormCaption(const QString& note)
{
    static const BillCaptionTexts texts{WaybillRules::kKind, QStringLiteral("历史快递单查看"), QString()};
    const QString caption = billCaption(texts, cbFirstTypeName->currentText(), FCheckID, note);
    // An empty answer means the waybill texts don't cover this state, and the base class then sets
    // its own caption.
    if (caption.isEmpty())
        TBillForm::setFormCaption(note);
    else
        setWindowTitle(caption);
}

QString TfmCheckKDD::saveRefusal(BillState::SaveClick click) const
{
    // A waybill reopened from history has its own wording, which points to copying it first; other
    // refusals keep the base text.
    if (click == BillState::SaveClick::RefuseHistory)
        return QStringLiteral("历史单据不能保存，请点击【复制】后,再保存为新单据！");
    return TBillForm::saveRefusal(click);
}

QString TfmCheckKDD::closeCaption() const
{
    return QStringLiteral("关闭快递单");
}

QStringList TfmCheckKDD::closeFields() const
{
    // The amount and nine of the ten boxes of each side; the country is left out.
    QStringList names{QStringLiteral("zdJEDX1")};
    for (const SideFields* f : {&kSender, &kReceiver})
        for (const char* name : {f->name, f->contact, f->province, f->city, f->town, f->address, f->phone, f->mobile,
                                 f->postCode})
            names << n(name);
    return names;
}

bool TfmCheckKDD::isPlaceholder(const QString& text) const
{
    return text == WaybillRules::kReceiverPlaceholder || TBillForm::isPlaceholder(text);
}

QString TfmCheckKDD::noTemplateMessage() const
{
    return QStringLiteral("请选择快递单的类型!");
}

// ---- parties ----------------------------------------------------------------------------------------------

void TfmCheckKDD::setSide(bool sender, const TPerson* person)
{
    // Fills one side from a person, or empties it when person is null. The form keeps its own copy
    // in FSender or FReceiver, so the caller's object may go away afterwards.
    const SideFields& f = sender ? kSender : kReceiver;
    std::unique_ptr<TPerson>& kept = sender ? FSender : FReceiver;
    kept = person ? std::make_unique<TPerson>(*person) : nullptr;
    // With no person, a default-constructed one supplies the values, so emptying a side takes the
    // same path as filling it.
    const TPerson empty;
    const TPerson& p = person ? *person : empty;
    // The phone must stand before the mobile. Writing the mobile runs handsetChanged, which copies
    // it into an empty phone when no handset box is shown. In the reverse order that test would
    // see the previous person's phone, and an empty new phone would then wipe out a number just
    // copied.
    const std::pair<const char*, QString> values[] = {
        {f.name, p.FullName()}, {f.contact, p.Contact()}, {f.province, p.Province()}, {f.city, p.City()},
        {f.town, p.Town()},     {f.address, p.Address()}, {f.phone, p.Phone()},       {f.mobile, p.Mobile()},
        {f.country, p.Country()}, {f.postCode, p.PostCode()},
    };
    for (const auto& [name, value] : values)
        setFieldText(n(name), value);
}

void TfmCheckKDD::btPasteClick()
{
    TfrmMatchAddr::openForWaybill(this);
}

void TfmCheckKDD::setSender(const TPerson* person)
{
    setSide(true, person);
}

void TfmCheckKDD::setReceiver(const TPerson* person)
{
    setSide(false, person);
}

QString TfmCheckKDD::receiverName() const
{
    // The hint text counts as no name, which keeps it out of the saved record. The box itself is
    // not changed; emptyPlaceholder does that.
    const QString name = fieldText(QStringLiteral("zdSKR"));
    return name == WaybillRules::kReceiverPlaceholder ? QString() : name;
}

void TfmCheckKDD::nameChosen(bool sender)
{
    // The waybill is marked changed even when no person is found, because the name itself has
    // changed. During loading the lookup is skipped, so it can't overwrite stored values with the
    // person's present data. An unknown name leaves the other boxes as they are.
    billEdited();
    if (FLoading)
        return;
    const QString name = trimText(fieldText(sender ? n(kSender.name) : n(kReceiver.name)));
    if (name.isEmpty())
        return;
    if (const std::unique_ptr<TPerson> found = TPerson::findByName(name))
        setSide(sender, found.get());
}

void TfmCheckKDD::nameEntered(bool sender)
{
    const QString name = trimText(fieldText(sender ? n(kSender.name) : n(kReceiver.name)));
    if (name.isEmpty())
        return;
    // The full name is tried first and the mnemonic only when that fails. If either finds someone,
    // setSide replaces what was typed with the person's full name; if neither does, nothing is
    // touched.
    std::unique_ptr<TPerson> found = TPerson::findByName(name);
    if (!found)
        found = TPerson::findByMnemonic(name);
    if (found) {
        billEdited();
        setSide(sender, found.get());
    }
}

void TfmCheckKDD::pickParty(bool sender)
{
    // Hidden first so that neither picker can write into a side about to be replaced: the handler
    // of Cb_S and pickerLeft both do nothing for a hidden picker.
    Cb_S->hide();
    Cb_XS->hide();
    const std::unique_ptr<TPerson> person =
        sender ? PartyPickers::fetchOnePerson(kOwnUnits, QStringLiteral("选择发件人资料"))
               : PartyPickers::fetchOnePerson(kCounterparties, QStringLiteral("选择收件人资料"));
    // A cancelled picker answers none, which empties the side.
    billEdited();
    setSide(sender, person.get());
}

void TfmCheckKDD::btSaveSKRClick()
{
    // The hint must not end up as the name of a stored person.
    if (fieldText(QStringLiteral("zdSKR")) == WaybillRules::kReceiverPlaceholder)
        setFieldText(QStringLiteral("zdSKR"), QString());
    const SideFields& f = kReceiver;
    TPerson person;
    person.setFullName(fieldText(n(f.name)));
    person.setContact(fieldText(n(f.contact)));
    person.setProvince(fieldText(n(f.province)));
    person.setCity(fieldText(n(f.city)));
    person.setTown(fieldText(n(f.town)));
    person.setAddress(fieldText(n(f.address)));
    person.setPostCode(fieldText(n(f.postCode)));
    person.setPhone(fieldText(n(f.phone)));
    person.setMobile(fieldText(n(f.mobile)));
    person.setCountry(fieldText(n(f.country)));
    // Saved as a counterparty, whatever the person was before, which is the type the receiver's
    // list and picker ask for.
    person.setUnitType(kCounterparties);
    // A database failure is shown as a message and the form stays as it was, with the receiver
    // still in its boxes.
    try {
        PartyPickers::editPersonInfo(&person);
    } catch (const DbError& e) {
        inform(e.message());
    }
}

void TfmCheckKDD::handsetChanged(bool sender)
{
    // Runs at each change of the handset, including those made by setSide. A phone that already
    // has a number is never overwritten here.
    const SideFields& f = sender ? kSender : kReceiver;
    billEdited();
    // A template without the handset box prints the handset as the phone.
    if (fieldText(n(f.phone)).isEmpty() && !fieldShown(n(f.mobile)))
        setFieldText(n(f.phone), fieldText(n(f.mobile)));
}

void TfmCheckKDD::ckHandset2PhoneClick()
{
    const QString phone = fieldText(n(kReceiver.phone));
    // The same call serves ticking and unticking, as the state of the box is passed along. The
    // waybill is marked changed only if the phone really comes out different.
    const QString merged = WaybillRules::mergeHandset(phone, fieldText(n(kReceiver.mobile)), ckHandset2Phone->isChecked());
    if (merged != phone) {
        billEdited();
        setFieldText(n(kReceiver.phone), merged);
    }
}

void TfmCheckKDD::zdSKRXSChange()
{
    billEdited();
    // With the option ticked, the destination follows the city through each change, so emptying
    // the city empties the destination too. The comparison avoids writing a text that is already
    // there.
    const QString city = fieldText(QStringLiteral("zdSKRXS"));
    if (cfgDestSiteIsCity->isChecked() && fieldText(QStringLiteral("cbDestSite")) != city)
        setFieldText(QStringLiteral("cbDestSite"), city);
}

void TfmCheckKDD::cfgDestSiteIsCityClick()
{
    const QString city = fieldText(QStringLiteral("zdSKRXS"));
    // Ticking the option copies the city at once, but an empty city is passed over so that a
    // destination typed earlier survives the click.
    if (cfgDestSiteIsCity->isChecked() && !city.isEmpty() && fieldText(QStringLiteral("cbDestSite")) != city)
        setFieldText(QStringLiteral("cbDestSite"), city);
}

// ---- floating pickers and dictionaries ----------------------------------------------------------------------

void TfmCheckKDD::showPicker(QComboBox* picker, QWidget* target)
{
    // The target is set before anything else because taking the focus, the last step, runs
    // fillPickerList, which reads it to decide whose province applies.
    FPickTarget = target;
    // The geometry is relative to the parent widget, so the picker covers the field only if both
    // have the same parent.
    picker->setGeometry(target->geometry());
    const QString text = fieldText(target->objectName());
    {
        // Copying the field's text into the picker is no choice by the user and must not be
        // written back. The block ends with these braces, so later changes are reported again.
        const QSignalBlocker block(picker);
        picker->setEditText(text);
    }
    picker->show();
    picker->raise();
    picker->setFocus();
}

void TfmCheckKDD::fillPickerList(QComboBox* picker)
{
    if (picker == Cb_S) {
        if (Cb_S->count() == 0)
            setItems(Cb_S, Lookups().loadProvinces());
    } else if (picker == Cb_XS) {
        // Without a target, the picker serves the receiver's city. Any target other than the
        // sender's city box also reads the receiver's province.
        if (!FPickTarget)
            FPickTarget = field(n(kReceiver.city));
        const bool sender = FPickTarget == field(n(kSender.city));
        const QString province = fieldText(sender ? n(kSender.province) : n(kReceiver.province));
        // Cities are read again at each entry because the province may have changed since. With no
        // province, the previous list stays.
        if (!province.isEmpty()) {
            const QSignalBlocker block(Cb_XS);
            setItems(Cb_XS, Lookups().loadCitysByProvince(province));
        }
    } else if (picker == cbBZ) {
        if (cbBZ->count() == 0)
            setItems(cbBZ, LayoutCache().loadDMListByName(QStringLiteral("备注"), QString::number(FCheckTypeID) + QStringLiteral(",0")));
    } else if (picker == cb_zdWPNR) {
        if (cb_zdWPNR->count() == 0) {
            // The handler of this picker copies its text into the goods memo while it is shown;
            // without the block, the emptying and refilling inside setItems would pass through
            // that memo.
            const QSignalBlocker block(cb_zdWPNR);
            setItems(cb_zdWPNR,
                     LayoutCache().loadDMListByName(QStringLiteral("物品内容"), QStringLiteral("0,") + QString::number(FCheckTypeID)));
        }
    }
}

void TfmCheckKDD::pickerLeft(QComboBox* picker)
{
    // Hiding a picker that has the focus makes it lose the focus, which can call this method
    // again. The test ends that second call before it writes anything.
    if (picker->isHidden())
        return;
    picker->hide();
    // The remark picker always belongs to zdBz, so it doesn't use FPickTarget. Cb_S and cb_zdWPNR
    // are merely hidden, having written their text at each change.
    if (picker == cbBZ) {
        setFieldText(QStringLiteral("zdBz"), cbBZ->currentText());
        billEdited();
    } else if ((picker == Cb_XS || picker == cbCountry) && FPickTarget) {
        setFieldText(FPickTarget->objectName(), picker->currentText());
        billEdited();
    }
}

void TfmCheckKDD::fillDictionaryBox(QComboBox* box, const QString& dictionary, const QString& ids, bool selectFirst)
{
    // An empty list is loaded and the text in the box kept. A list that is already filled is not
    // read again; with selectFirst, the box goes back to its first entry.
    if (box->count() == 0)
        setItems(box, LayoutCache().loadDMListByName(dictionary, ids));
    else if (selectFirst)
        box->setCurrentIndex(0);
}

// ---- amount box and date ----------------------------------------------------------------------------------

void TfmCheckKDD::zdJEDX1Exit()
{
    auto* box = qobject_cast<QLineEdit*>(field(QStringLiteral("zdJEDX1")));
    // The message takes the focus, which must not check the box a second time.
    if (!box || boxMessageUp())
        return;
    // m_amountBox keeps the figures while the box shows the amount in the chosen format, which is
    // how zdJEDX1Enter can bring them back. The tooltip shows those figures, or the box's text
    // when there are none.
    const WaybillAmountBox::Left left = m_amountBox.leave(box->text(), cfgJEDXFormat->currentText());
    box->setToolTip(m_amountBox.figures().isEmpty() ? box->text() : m_amountBox.figures());
    // A refused text stays in the box as typed, so that the user can correct it after the message.
    if (left.refused) {
        tellFromBox(box, [] { inform(WaybillRules::kNumberMessage); });
        return;
    }
    if (box->text() != left.shown)
        box->setText(left.shown);
}

void TfmCheckKDD::zdJEDX1Enter()
{
    auto* box = qobject_cast<QLineEdit*>(field(QStringLiteral("zdJEDX1")));
    if (!box || box->text().isEmpty())
        return;
    // Swaps the rendered amount for its figures and selects them, so the next key typed replaces
    // the whole amount. An empty box is left alone.
    const QString figures = m_amountBox.enter(box->text());
    if (figures != box->text())
        box->setText(figures);
    box->selectAll();
}

void TfmCheckKDD::renderIssueDate()
{
    auto* picker = qobject_cast<QDateEdit*>(field(QStringLiteral("SelDate")));
    if (!picker)
        return;
    // Splits the picked date over three text boxes for printing. Month and day are padded to two
    // digits, so March gives 03 and the fifth gives 05. The hour box is not written here.
    const QDate d = picker->date();
    setFieldText(QStringLiteral("zdNian"), d.toString(QStringLiteral("yyyy")));
    setFieldText(QStringLiteral("zdYue"), d.toString(QStringLiteral("MM")));
    setFieldText(QStringLiteral("zdRi"), d.toString(QStringLiteral("dd")));
}

// ---- record -----------------------------------------------------------------------------------------------

std::vector<BillColumn> TfmCheckKDD::savedColumns()
{
    std::vector<BillColumn> out;
    // Yields one value per column, in the order WaybillRules gives. Template, ticks and date have
    // their own sources, the receiver's name goes through receiverName to drop the hint, and the
    // rest are plain field texts.
    for (const WaybillRules::Column& c : WaybillRules::savedColumns()) {
        QVariant value;
        if (c.column == WaybillRules::kTemplateColumn)
            value = cbFirstTypeName->currentText();
        else if (c.column == WaybillRules::kTicksColumn)
            value = getItemCheckTitle();
        else if (c.column == WaybillRules::kDateColumn)
            value = qobject_cast<QDateEdit*>(field(c.control))->date().toString(Qt::ISODate);
        else if (c.control == n(kReceiver.name))
            value = receiverName();
        else
            value = fieldText(c.control);
        out.push_back({c.column, value});
    }
    return out;
}

void TfmCheckKDD::loadRow(const QSqlRecord& row, QString&)
{
    for (const WaybillRules::Column& c : WaybillRules::reopenedColumns()) {
        const QString value = row.value(c.column).toString();
        if (c.column == WaybillRules::kTicksColumn) {
            setItemCheckTitle(value);
        } else if (c.column == WaybillRules::kDateColumn) {
            // The first ten characters are the yyyy-MM-dd part, so a time stored after the date is
            // dropped. An unreadable date leaves the picker where it stood, yet SelDateCloseUp
            // still runs.
            const QDate d = QDate::fromString(value.left(10), Qt::ISODate);
            if (d.isValid())
                qobject_cast<QDateEdit*>(field(c.control))->setDate(d);
            SelDateCloseUp();
        } else {
            setFieldText(c.control, value);
            // The amount box has to learn the stored text as well; otherwise it would keep the
            // figures of the waybill shown before.
            if (c.control == QLatin1String("zdJEDX1"))
                m_amountBox.loaded(value);
        }
    }
}

QString TfmCheckKDD::reopenedStatus(const QString&) const
{
    // The table has no status column: a stored waybill was issued, so a reopened one is a history waybill.
    return BillTexts::kUsed;
}

void TfmCheckKDD::btNewClick()
{
    TBillForm::btNewClick();
    // The receiver and the details of the single shipment are emptied while the sender's boxes
    // stay, so a series of waybills from one sender needs no retyping.
    setReceiver(nullptr);
    for (const char* name : {"zdPJBH", "cbDestSite", "edtWeight", "edtMoney", "edtAmount", "zdWPNR", "zdBz"})
        setFieldText(n(name), QString());
    // Set last, so that the new waybill counts as unsaved whatever the steps above left in FSaved.
    FSaved = false;
}

// ---- print job --------------------------------------------------------------------------------------------

void TfmCheckKDD::emptyPlaceholder()
{
    // Unlike receiverName, this changes the box itself, so that a later reading of the field finds
    // no hint.
    if (fieldText(QStringLiteral("zdSKR")) == WaybillRules::kReceiverPlaceholder)
        setFieldText(QStringLiteral("zdSKR"), QString());
}

void TfmCheckKDD::handPrintState(PrintEngine& engine)
{
    // A waybill has no currency and no digit cells: nothing a bank bill left may shift its items.
    engine.printCurrencyCode.clear();
    engine.printCellsWidth = TenthMm(0);
}

int TfmCheckKDD::printerCopies(int requested) const
{
    // Limits the upper end before the base class decides: a request for 80 copies becomes 50,
    // while 3 stays 3. Zero or a negative number is passed on as it is.
    return TBillForm::printerCopies(std::min(requested, kMaxCopies));
}

void TfmCheckKDD::bgImageClick()
{
    // A waybill has no amount being typed to commit.
    btSaveCheck->setFocus();
}

// ---- events -----------------------------------------------------------------------------------------------

void TfmCheckKDD::showEvent(QShowEvent* event)
{
    TBillForm::showEvent(event);
    const int screenHeight = screenSize().height();
    // The length of the name lists follows the screen: a height of 768 gives 23 rows, 800 to 899
    // gives 35, and 900 or more gives 50.
    const int rows = screenHeight <= 799 ? 23 : screenHeight > 899 ? 50 : 35;
    for (const SideFields* f : {&kSender, &kReceiver})
        qobject_cast<QComboBox*>(field(n(f->name)))->setMaxVisibleItems(rows);
}

// Sorts the watched events before the base class sees them. A double click on a memo's viewport is
// first attributed to the memo, so the comparisons below can use the field itself. Returning true
// swallows an event; leaving the switch passes it on to the base filter.
bool TfmCheckKDD::eventFilter(QObject* watched, QEvent* event)
{
    // A memo takes the mouse on its viewport.
    if (event->type() == QEvent::MouseButtonDblClick)
        if (auto* w = qobject_cast<QWidget*>(watched); w && qobject_cast<QPlainTextEdit*>(w->parentWidget()))
            watched = w->parentWidget();
    switch (event->type()) {
    case QEvent::FocusIn: {
        // A list closing or the window coming back gives the focus back; that is no entering (the city
        // picker would fill its list again and lose the choice).
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Returning false lets the widget have its event but skips the base filter, so the focus
        // coming back is not treated as a new entering.
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            return false;
        break;
    }
    case QEvent::FocusOut: {
        // Opening a box's own list is no leaving it.
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason)
            break;
        QObject* box = watched;
        // When the inner editor of a combo box loses the focus, the combo box is what has been
        // left, and the comparisons below are made with that. A picker whose list is still open is
        // not closed.
        if (auto* w = qobject_cast<QWidget*>(watched); w && qobject_cast<QComboBox*>(w->parentWidget()))
            box = w->parentWidget();
        if (box == field(QStringLiteral("zdJEDX1")))
            zdJEDX1Exit();
        else if (auto* picker = qobject_cast<QComboBox*>(box);
                 picker && (picker == Cb_S || picker == Cb_XS || picker == cbCountry || picker == cbBZ || picker == cb_zdWPNR)
                 && !picker->view()->isVisible())
            pickerLeft(picker);
        break;
    }
    case QEvent::MouseButtonDblClick:
        if (watched == field(QStringLiteral("zdBz")) || watched == field(QStringLiteral("zdWPNR"))) {
            // The picker is laid over the memo that was clicked. It writes to its own fixed memo,
            // so FPickTarget is not touched. Taking the focus fills its list.
            QComboBox* picker = watched == field(QStringLiteral("zdBz")) ? cbBZ : cb_zdWPNR;
            auto* memo = static_cast<QWidget*>(watched);
            picker->setGeometry(memo->geometry());
            picker->show();
            picker->raise();
            picker->setFocus();
            return true;
        }
        // For a combo box it is the inner line edit that was registered, since the double click
        // arrives there.
        if (m_selectAllOnDoubleClick.contains(watched)) {
            if (auto* memo = qobject_cast<QPlainTextEdit*>(watched))
                memo->selectAll();
            else if (QLineEdit* e = editorOf(watched))
                e->selectAll();
            // Swallowed, because the editor's own double click would select a single word and undo
            // the full selection.
            return true;
        }
        break;
    case QEvent::KeyRelease: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // These keys can change the number of lines. The release is used because the press has
        // already altered the text by then, so the new line count is the one measured.
        const bool refit = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Backspace || key == Qt::Key_Delete;
        if (refit && (watched == field(n(kSender.address)) || watched == field(n(kReceiver.address))))
            fitAddressFont(watched->objectName());
        break;
    }
    default:
        break;
    }
    // Reached by events not settled above. For a double click on a memo, the base receives the
    // memo in place of its viewport.
    return TBillForm::eventFilter(watched, event);
}

void TfmCheckKDD::btMultiPrintSClick()
{
    prompts().execModal(TfrmMutiPrint::instance());
}
