#pragma once
// Turns a pasted shipping address into the ten fields of a party: a normalisation of the text, then a fixed
// sequence of pattern searches, each filling one result box and cutting what it found from the working text.
// Window-free: TfrmMatchAddr binds its controls to the boxes and the inputs held here.
#include "waybills/RegionResolver.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

// A combo box of the dialog: its candidates and the text it shows.
struct ResultBox {
    QStringList items;
    QString text;
    void clear()
    {
        items.clear();
        text.clear();
    }
    // Candidates replaced, the first shown (nothing when the list is empty).
    void assign(const QStringList& list)
    {
        items = list;
        text = items.value(0);
    }
};

class AddressRecognizer {
public:
    enum Box { Company, Name, Phone, Handset, Country, Province, City, Town, Address, Zipcode, BoxCount };

    // The replacement pairs are read from this connection; an invalid one means the main connection.
    explicit AddressRecognizer(const QSqlDatabase& db = QSqlDatabase());

    ResultBox& box(Box b) { return m_boxes[b]; }
    const ResultBox& box(Box b) const { return m_boxes[b]; }
    QString text(Box b) const { return m_boxes[b].text; }
    void setText(Box b, const QString& t) { m_boxes[b].text = t; }

    // The text to recognise, line feeds and carriage returns as they stand.
    QString memoFrom;
    // The "拍拍收货地址" format adds an address search.
    bool paiPaiFormat = false;
    // "含省市": the address keeps province, city and town.
    bool containProvinceCity = false;
    // Set when a region combination matched in the last pass.
    bool regionFound = false;

    // Every match, trimmed, cut after its first ":", narrowed by the sub-pattern when given; nothing when no
    // match had a non-empty value.
    static std::optional<QStringList> ExpressionFind(const QString& text, const QRegularExpression& pattern,
                                                     const QRegularExpression* sub = nullptr);
    // The last match, trimmed; empty when none.
    static QString ExpressionFindOne(const QString& text, const QRegularExpression& pattern);
    // Compiles a pattern the way the searches read it (case-sensitive, \w \s ASCII, not multi-line).
    static QRegularExpression compile(const QString& pattern);

    // What the text box takes, in GBK bytes, and the shortest text worth recognising.
    static constexpr int kMemoLimit = 1024;
    static constexpr int kShortestText = 20;
    // The dialog's paste: the text cut to what the box takes; too short, the box shows a notice and every box
    // is emptied (false); otherwise it is normalised, then normalised again and recognised.
    bool paste(const QString& clip);

    // Normalises memoFrom; false (memoFrom untouched) when the replacement pairs cannot be read.
    bool btAdjustStrClick();
    // The recognition pass over memoFrom.
    void btDoMatchClick();
    // Normalise, then recognise.
    void btMatchClick();
    // Every box emptied, no region found.
    void clearBoxes();
    // City and town from a region text.
    void SplitProvCityArea(const QString& region);
    // The address rule: puts province, city and town in front of the address or takes them out, by "含省市".
    void edtAddressExit();

private:
    using Patterns = std::vector<QRegularExpression>;

    static Patterns compileAll(std::initializer_list<const char*> patterns);
    void numbersAsTyped(QString& t);
    void stepMobile(QString& t);
    void stepPhone(QString& t);
    void stepRegion(QString& t);
    void stepProvinceCityTown(const QString& t);
    void stepAddress(const QString& t);
    void stepPostcode(QString& t);
    void stepContact(const QString& t);
    void stepAddressFallbacks(const QString& t);
    void stepAddressFilter();
    void stepAddressCleanup();
    void stepContactAgainstAddress();
    bool stepRegionByShippedTable(QString& t);
    void completeCompoundSurname(const QString& t);
    void stepAddressWithoutContactOrLabels();
    // Province, city and town taken off the start of the address where they stand there as whole names.
    void stripLeadingRegion(QString& address) const;

    QSqlDatabase m_db;
    // The shipped regions, read at the first pass.
    std::optional<RegionResolver> m_regions;
    std::array<ResultBox, BoxCount> m_boxes;

    Patterns m_name, m_country, m_mobile, m_postcode, m_address, m_phone, m_company, m_province, m_city, m_town;
    // The municipality and special-region districts, then the sixteen joins of the region parts.
    Patterns m_region;
    QRegularExpression m_provinceInRegion, m_cleanProvince, m_cleanCityTown, m_cityOfRegion, m_prefectureOfRegion;
    QRegularExpression m_subPhone, m_subCity, m_subTown, m_subAddress, m_postcodeDigits, m_contactFallback,
        m_subCompany, m_addressWithCompany, m_addressFallback, m_phoneFallback, m_paiPaiAddress, m_subPaiPai;
};
