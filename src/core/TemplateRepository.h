#pragma once
// The template tables CKTypeTable, ckControl and NameDict: their rows as read with the readers' defaults,
// the naming rules, and the operations that create, change and remove templates.
#include "core/Errors.h"
#include "core/Lengths.h"
#include "core/PictureFolder.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// Values and names that every reader and writer of the template tables shares.
namespace TemplateNames {

inline const QString kEnabled = QStringLiteral("启用");
inline const QString kHidden = QStringLiteral("停用隐藏");
inline const QString kDefault = QStringLiteral("默认");
inline const QString kNotDefault = QStringLiteral("0");
inline const QString kCommon = QStringLiteral("是");
inline const QString kOrdinary = QStringLiteral("否");
inline const QString kDefaultPicture = QStringLiteral("dhd_default.jpg");
inline const QString kDefaultFont = QStringLiteral("宋体");
// The window-text colour, printed when an item has no colour of its own.
inline const QString kWindowTextColor = QStringLiteral("-2147483640");
inline const QString kInvalidVariantMessage = QStringLiteral("输入了无效的字符(引号\\?\\*\\(\\)\\%)!");
// Tick items DEFCHECK0 … DEFCHECK12 take their captions from CheckBoxs.
constexpr int kTickItems = 13;
constexpr TenthMm kDefaultPaperWidth{2300};
constexpr TenthMm kDefaultPaperHeight{1270};
constexpr TenthMm kDefaultLineStep{50};

// A variant name as the user typed it: trimmed, then brackets, quotes, %, *, ? and blanks removed.
QString cleanVariantName(const QString& text);
// Tick captions as design mode stores them: "，" becomes ",", the same characters as above removed.
QString cleanCheckBoxCaptions(const QString& text);
// The captions of DEFCHECK0 … DEFCHECK12, in order; captions beyond the thirteenth have no item.
QStringList tickCaptions(const QString& checkBoxs);
// Kind + "（" + variant + "）".
QString fullName(const QString& kind, const QString& variant);
// The text before the first "（", else before the first "("; empty when the name has neither.
QString kindFromTypeName(const QString& typeName);
// What a rename offers first: the full name without the kind, "（" and "）" (first occurrence of each).
QString renameDefaultAnswer(const QString& typeName, const QString& kind);
// Picture of a cloned template: kind code + id + ".jpg".
QString clonePictureName(const QString& kindCode, int id);
// Picture of a template imported from a package: as a clone, "img" standing in for a missing code.
QString packagePictureName(const QString& kindCode, int id);
// The layout cache file of a template: id + ".ini" (in Temp/CheckIni/ of the run folder).
QString cacheFileName(int id);
// System pictures ("Sys_boot.jpg", "sys_bg.jpg", …) carry "SYS_" in any letter case.
bool isSystemPicture(const QString& fileName);
// Picture names from the tables or a package must be bare file names.
bool isBareFileName(const QString& fileName);

} // namespace TemplateNames

// A failure of a template operation that the user is told about; the text is the message to show.
class TemplateError : public DbError {
public:
    using DbError::DbError;
};

// One CKTypeTable row as stored, with the readers' defaults.
struct TemplateRecord {
    int id = 0;
    QString typeFirstName, typeDescribe, typeName;
    QString imgFile, preImgUrl, iniFile;
    TenthMm xMove, yMove;       // the whole-print offset
    QString hvPrint;
    TenthMm storedPaperWidth;   // 0 when the column is missing
    TenthMm storedPaperHeight;
    ScreenPx screenWidth;       // TWidth: the bill picture and the entry panel
    ScreenPx screenHeight;      // THeight
    QString visiable, isDefault, isCommon, checkBoxs;
    int showOrd = 0;
    QVariant inputBgColor, inputFtColor;

    // TypeFirstName, else the kind read from TypeName.
    QString kind() const;
    // ImgFile, or "dhd_default.jpg" when empty.
    QString pictureFile() const;
    TenthMm paperWidth() const
    {
        return storedPaperWidth < TenthMm(1) ? TemplateNames::kDefaultPaperWidth : storedPaperWidth;
    }
    TenthMm paperHeight() const
    {
        return storedPaperHeight < TenthMm(1) ? TemplateNames::kDefaultPaperHeight : storedPaperHeight;
    }
    // The print path prints landscape only for "1".
    bool printsLandscape() const;
    // The whole-print settings form shows landscape for every value but empty and "0".
    bool showsLandscape() const;
    bool isEnabled() const { return visiable == TemplateNames::kEnabled; }
    bool isDefaultOfKind() const { return isDefault == TemplateNames::kDefault; }
    bool isCommonTemplate() const { return isCommon == TemplateNames::kCommon; }
    // The layout cache is valid while IniFile is set.
    bool hasLayoutCache() const { return !iniFile.isEmpty(); }
    QStringList tickCaptions() const { return TemplateNames::tickCaptions(checkBoxs); }
};

// One ckControl row: an item's entry box (pixels) and print layout (0.1 mm), with the readers' defaults.
struct TemplateItem {
    int rowId = 0;
    int templateId = 0;
    QString ctlName, ctlCName, ctlType;
    TenthMm ctlX, ctlY;           // print position, the stored number rounded half to even
    TenthMm ctlW, ctlH;           // print box (the designer's)
    TenthMm storedLineStep;       // CtlLH
    ScreenPx srcX, srcY, srcW, srcH; // entry box over the bill picture
    QString storedFontName;
    int fontSize = 0;             // points
    int storedBreakFontSize = 0;  // points
    QString storedFontColor;
    int bold = 0, italic = 0, underLine = 0;
    QString fitParam, breakNum;
    int showOrd = 0;
    int needShow = 0, needPrint = 0;
    QString initValue;

    // CtlLH, or 50 below 1.
    TenthMm lineStep() const { return storedLineStep < TenthMm(1) ? TemplateNames::kDefaultLineStep : storedLineStep; }
    // CtlFontName, or "宋体" when empty.
    QString fontName() const;
    // CtlFontColor, or the window-text colour when empty.
    QString fontColor() const;
    bool isBold() const { return bold > 0; }
    bool isItalic() const { return italic > 0; }
    bool isUnderLine() const { return underLine > 0; }
    // Double-byte characters per line when wrapping; 0 when the item does not wrap (BreakNum empty, not
    // made of digits only, or below 1). A width too large for a number wraps nothing either.
    int wrapWidth() const;
    // Font size of an item printed on several lines: at least 6 points.
    int printBreakFontSize() const { return storedBreakFontSize < 6 ? 6 : storedBreakFontSize; }
    // Equal-width cell printing is on while FitParam is not empty.
    bool hasCellPitch() const { return !fitParam.isEmpty(); }
    bool isShown() const { return needShow != 0; }
    bool isPrintable() const { return needPrint == 1; }
};

// One NameDict row: an item of a bill kind.
struct DictItem {
    int rowId = 0;
    QString kind, ctlName, ctlLabel, storedType, ctlData, groups;
    int printItem = 0;
    int showOrd = 0;

    // "TEXT" (also when empty), "CHECKBOX", "LABEL", "SHAPE" or "IMAGE", upper-cased.
    QString type() const;
    bool isPrinted() const { return printItem == 1; }
};

// One item by name over the main connection, with the statement prepared once: the print loop asks for
// every item of every bill. Database failures are thrown as DbError.
class TemplateItemReader {
public:
    std::optional<TemplateItem> item(int id, const QString& ctlName);
    // While on (one print job), a template's rows are read once, at its first item, and served from
    // memory; off, every item is read afresh, so an edit between jobs is always seen.
    void holdTemplates(bool on);

private:
    std::optional<TemplateItem> readOne(QSqlDatabase& db, int id, const QString& ctlName);
    void prepare(QSqlDatabase& db, QSqlQuery& query, const QString& sql);

    QSqlQuery m_query;
    QSqlQuery m_all;
    bool m_hold = false;
    int m_heldId = 0;
    bool m_held = false;
    // Name in ASCII upper case (the column compares NOCASE) to the template's first row of that name.
    QHash<QString, TemplateItem> m_rows;
};

// Template rows and the operations on them, over the main connection (or another connection to the same file).
// Database failures are thrown as DbError; failures the user is told about as TemplateError.
class TemplateRepository {
public:
    // The main connection and the run folder of the application.
    TemplateRepository();
    TemplateRepository(const QSqlDatabase& db, const QString& runPath);

    std::optional<TemplateRecord> load(int id) const;
    // Item rows of a template, by row id.
    QList<TemplateItem> items(int id) const;
    std::optional<TemplateItem> item(int id, const QString& ctlName) const;
    // Items of a kind in print order (ascending ShowOrd).
    QList<DictItem> dictItems(const QString& kind) const;

    // The label and sample data of one NameDict row; a label that repeats another of the kind fails with the
    // database's text.
    void setDictTexts(int rowId, const QString& label, const QString& data);

    // Look-ups of CKTypeTable (names as the tables hold them; the first row by id when several match).
    // The template of a kind and variant, else of the full name made of them; 0 when there is none.
    int idByKindAndVariant(const QString& kind, const QString& variant) const;
    std::optional<int> idByFullName(const QString& fullName) const;
    // TypeFirstName and TypeName of a template (the id as the caller gives it); nothing when there is none.
    // Fails when an older table lacks TypeFirstName.
    std::optional<std::pair<QString, QString>> kindColumns(const QVariant& id) const;
    // The first kind NameDict names, and every kind it names (by pinyin).
    QString firstKind() const;
    QStringList kinds() const;
    struct Variant {
        QString name;
        bool isDefault = false;
    };
    // The enabled common templates of a kind, by pinyin; fails when an older table lacks IsCommon.
    QList<Variant> commonVariants(const QString& kind) const;
    QStringList enabledVariants(const QString& kind) const;
    // Full names of the enabled templates of a kind, of every kind when it is empty (by pinyin).
    QStringList enabledFullNames(const QString& kind) const;
    std::optional<int> defaultId(const QString& kind) const;
    std::optional<int> firstEnabledId(const QString& kind) const;
    bool exists(const QString& kind, const QString& variant) const;
    // The whole-print offset of the kind's first template, common and default ones first.
    std::optional<std::pair<TenthMm, TenthMm>> usualOffset(const QString& kind) const;
    // The largest id plus one; 1 for an empty table.
    qint64 newId() const;

    // Distance between the print positions of two items of a template; nothing unless both are found.
    std::optional<TenthMm> itemDistance(int id, const QString& a, const QString& b) const;

    // Marks the layout cache built in CKTypeTable.IniFile (TemplateRecord::iniFile).
    void markCacheBuilt(int id);

    // A template's remembered options (DMTable; id 0 holds those of all templates). Names compare without
    // regard to letter case.
    QList<std::pair<QString, QString>> configOptions(int id) const; // the rows named cfg…, by row id
    std::optional<QString> option(int id, const QString& name) const;
    // Updates the first row of that name, else inserts one in the caller's letter case.
    void setOption(int id, const QString& name, const QString& value);
    // Several options in one transaction: all are stored or none.
    void setOptions(int id, const QList<QPair<QString, QString>>& values);
    // The distinct values of a dictionary for some templates, the highest id first.
    QStringList optionValues(const QString& name, const QList<int>& ids) const;
    // The distinct non-null values of the dictionaries of those names over every template, as stored; at
    // most limit of them when limit is set.
    QStringList dictionaryValues(const QStringList& names, int limit = -1) const;
    // Whether a dictionary of those names common to all templates (id 0) holds the value.
    bool hasCommonValue(const QStringList& names, const QString& value) const;
    // Adds a value to the dictionary of that name common to all templates; false when no row was written.
    bool addCommonValue(const QString& name, const QString& value);

    // Path of a picture in Image/ (letter case ignored); empty when it is missing or not a bare file name.
    QString picturePath(const QString& fileName) const;
    QString imageFolder() const;

    // Design mode's writes. The stored columns of an item's row as they are (no reader's defaults).
    std::optional<QSqlRecord> storedItem(int id, const QString& ctlName) const;
    // What a save of design mode writes; each value goes to its column as it is.
    struct DesignItemValues {
        QVariant ctlX, ctlY, ctlLH, srcX, srcY, srcW, srcH, needPrint, needShow, fontName, fontSize, initValue, bold,
            italic, underLine, fitParam, breakFontSize, breakNum;
        QString ctlCName;             // a new row's label
        QVariant insertBreakFontSize; // a new row takes the editor's break size, wrapping on or off
    };
    enum class DesignSave { Nothing, Updated, Inserted };
    // Updates the row of (template, upper-cased name); inserts one (box 100 by 20) when there is none.
    DesignSave saveDesignItem(int id, const QString& ctlName, const DesignItemValues& v);
    // The tick captions of a template; false when there is no such template.
    bool setCheckBoxs(int id, const QString& captions);

    // The whole-print values of one template (the settings form writes them together).
    struct WholePrint {
        TenthMm xMove, yMove, paperWidth, paperHeight;
        ScreenPx screenWidth, screenHeight;
        bool landscape = false;
    };
    // Returns the rows written (0 when there is no such template).
    int saveWholePrint(int id, const WholePrint& values);
    // A printer's whole-print offset and feed direction ("0", "1") on every template; returns the rows written.
    int applyPrinterOffset(TenthMm xMove, TenthMm yMove, const QString& hvPrint);

    // The template management list: the tab's condition, a kind the name begins with and a text it
    // contains (both literal: % and _ match themselves), by name.
    enum class ListTab { Enabled, Common, Default, Hidden };
    struct ListQuery {
        QString sql;
        QVariantList values;
    };
    static ListQuery managementList(ListTab tab, const QString& kind, const QString& key);

    // Hide (keeps all data) or enable a template; false when there is no such template.
    bool setEnabled(int id, bool enabled);
    // Makes the template the one default of its kind, enabled and common. Returns the kind; nothing when
    // there is no such template.
    std::optional<QString> makeDefault(int id);

    enum class CommonResult { NotFound, Written, RefusedDefault };
    // Common: enabled and "是". Ordinary: enabled and "否", refused for the default of its kind.
    CommonResult setCommon(int id);
    CommonResult setOrdinary(int id);

    enum class NameStatus { Unchanged, Invalid, Exists, NotFound, Done };
    struct CloneResult {
        NameStatus status = NameStatus::Unchanged;
        int newId = 0;
        QString picture;
    };
    // A new variant of the source's kind from the user's answer (the source's variant is the default
    // answer: an empty or unchanged answer does nothing). The copy of the row, its items and its picture is
    // made as one: on any failure nothing stays.
    CloneResult cloneTemplate(int sourceId, const QString& answer);
    // A new variant name; the default answer is TemplateNames::renameDefaultAnswer of the row.
    NameStatus rename(int id, const QString& answer);
    enum class DeleteResult { NotFound, NoKind, Deleted };
    // Removes the template's items, its row and its remembered options as one, then its picture unless it
    // is a system picture or another template still shows it. A template whose full name gives no kind is
    // not deleted.
    DeleteResult deleteTemplate(int id);

    // Empties every layout cache mark and removes orphans, in order: templates of kinds NameDict does not
    // know, items of missing templates, items no kind knows, options of missing templates (id 0 stays).
    // One transaction: on a failure nothing changes and the error is thrown.
    void resetCaches();
    // Deletes the .jpg files of Image/ that are no system picture and that no template shows (an empty
    // ImgFile shows the default picture). Returns the names deleted; nothing is deleted when the template
    // names cannot be read.
    QStringList removeOrphanPictures();

    // Fills an empty TypeFirstName from TypeName for every template on a connection; returns the rows written.
    // Runs in its own transaction unless the caller's is already open.
    static int fillTypeFirstNames(const QSqlDatabase& db, bool inCallersTransaction = false);

    // The print-position designer's rows and writes. Columns are checked against designerColumns().
    struct DesignerRow {
        TemplateItem item;
        DictItem dict;
    };
    // The ckControl columns the designer writes.
    static const QStringList& designerColumns();
    // The template's items joined with the kind's printed dictionary rows (PrintItem 1), in descending
    // dictionary order; printableOnly adds NeedPrint 1.
    QList<DesignerRow> designerRows(int id, const QString& kind, bool printableOnly) const;
    // One item of that join, printable only.
    std::optional<DesignerRow> designerRow(int id, const QString& kind, const QString& ctlName) const;
    struct ItemValue {
        QString ctlName, column;
        QVariant value;
    };
    // Stores each value in its item's column, all in one transaction; returns the rows changed.
    int setItemValues(int id, const QList<ItemValue>& values);
    // Adds delta to the column of each item, in one transaction. Items without exactly one row are listed
    // in missing; returns the rows changed.
    int increaseItems(int id, const QStringList& names, const QString& column, int delta,
                      QStringList* missing = nullptr);
    // Subtracts delta from the column of each item whose value is greater than delta, in one transaction;
    // the items left as they were go into refused.
    int decreaseItems(int id, const QStringList& names, const QString& column, int delta, QStringList* refused);
    // The smallest or largest value of the column over those items; 0 when none has a row.
    int columnExtreme(int id, const QStringList& names, const QString& column, bool largest) const;
    enum class ColumnSave { Saved, Unchanged, Duplicate, Missing };
    // One column of one item, stored when its text differs.
    ColumnSave saveItemColumn(int id, const QString& ctlName, const QString& column, const QString& value);
    // PWidth and PHeight; false when there is no such template.
    bool setPaperSize(int id, TenthMm width, TenthMm height);
    // NameDict.CtlData of an item of a kind; returns the rows changed.
    int setSampleData(const QString& kind, const QString& ctlName, const QString& data);
    // The label of an item of a kind; nothing without a dictionary row.
    std::optional<QString> dictLabel(const QString& kind, const QString& ctlName) const;
    // The distinct groups of a kind's items.
    QStringList dictGroups(const QString& kind) const;
    // Printed items of a kind in ascending order whose label matches the pattern ("*" any text), or whose
    // group is the text when it holds no "*"; as (label, name).
    QList<std::pair<QString, QString>> groupItems(const QString& kind, const QString& text) const;

    // Package moves. A template's item rows as stored (no reader's defaults), by row id, and every one of
    // its remembered options (DMTable), by row id.
    QList<QSqlRecord> storedItems(int id) const;
    // Full names of every template, hidden ones too, in table order.
    QStringList allFullNames() const;
    QList<std::pair<QString, QString>> allOptions(int id) const;

    // A template as a package carries it, ready to be stored here.
    struct PackagedTemplate {
        QString typeName, kind, variant;
        QVariant xMove, yMove, tHeight, tWidth, hvPrint, checkBoxs;
        // Items only from packages that carry them: the ckControl columns by name, and each item's values in
        // their order.
        bool withItems = false;
        QStringList itemColumns;
        QList<QVariantList> items;
        // The package's options; nothing when they could not be read (optionsError says why).
        std::optional<QList<std::pair<QString, QString>>> options;
        QString optionsError;
        QByteArray picture; // written to Image/ as it is
    };
    // A picture file written by an import, and what it held before (nothing: there was no such file).
    struct PictureWrite {
        QString path;
        std::optional<QByteArray> before;
    };
    struct PackageImport {
        bool imported = false; // false: not imported, nothing changed (no kind, or a new kind without a code)
        int id = 0;
        QString picture;
        QString optionsError; // the options were not copied; the template is imported
        QString refusal;      // why the template is refused for its kind; nothing changed
        std::optional<PictureWrite> written; // the picture file written, to put back when nothing is committed
    };
    // Stores a packaged template under the id of the local one of the same full name (replacing it; the
    // replaced row's IsDefault and whole-print offset stay, and its items stay when the package carries
    // none), else under a new id with the kind's usual offset. Runs in the caller's transaction on this
    // connection, which holds the write lock, under a savepoint the caller rolls back when this fails or refuses;
    // the options under a savepoint of their own. The picture file is written whole before this returns (and
    // so before the commit); when the commit fails the caller puts it back. A template whose full name names
    // another kind, or whose local namesake is of another kind, is refused. Failures throw DbError.
    // What a run of imports looks up once for all its templates: Image/ of this repository and the columns
    // of its item table.
    struct ImportPlace {
        explicit ImportPlace(const QString& imageFolder) : pictures(imageFolder) {}
        PictureFolder pictures;
        QStringList itemColumns; // empty until the first template with items
    };
    PackageImport importPackaged(const PackagedTemplate& t, ImportPlace& place);
    // Puts back what the file held before the import wrote it (removes it when there was none).
    static void putBack(const PictureWrite& w);

    // The connection its statements run on.
    QSqlDatabase database() const;

private:

    QSqlDatabase m_db;
    QString m_runPath;
    bool m_useMain = false;
};
