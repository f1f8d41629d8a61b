#pragma once
// One row of the address book (CKPersonalInfoTable) as the forms carry it, with its finders.
#include <QString>

#include <array>
#include <memory>

class QSqlQuery;

class TPerson {
public:
    TPerson() = default;
    virtual ~TPerson() = default;
    TPerson(const TPerson&) = default;
    TPerson& operator=(const TPerson&) = default;

    // 0 in a new record, -1 after clear, above 0 once stored.
    int ID() const { return m_id; }
    void setID(int v) { m_id = v; }

    const QString& FullName() const { return m_text[FullNameField]; }
    void setFullName(const QString& v) { m_text[FullNameField] = v; }
    const QString& IdentNo() const { return m_text[IdentNoField]; }
    void setIdentNo(const QString& v) { m_text[IdentNoField] = v; }
    const QString& Mnemonic() const { return m_text[MnemonicField]; }
    void setMnemonic(const QString& v) { m_text[MnemonicField] = v; }
    const QString& Contact() const { return m_text[ContactField]; }
    void setContact(const QString& v) { m_text[ContactField] = v; }
    const QString& BankName() const { return m_text[BankNameField]; }
    void setBankName(const QString& v) { m_text[BankNameField] = v; }
    const QString& BankAccount() const { return m_text[BankAccountField]; }
    void setBankAccount(const QString& v) { m_text[BankAccountField] = v; }
    const QString& BankAddress() const { return m_text[BankAddressField]; }
    void setBankAddress(const QString& v) { m_text[BankAddressField] = v; }
    const QString& BankNo() const { return m_text[BankNoField]; }
    void setBankNo(const QString& v) { m_text[BankNoField] = v; }
    const QString& Phone() const { return m_text[PhoneField]; }
    void setPhone(const QString& v) { m_text[PhoneField] = v; }
    const QString& Mobile() const { return m_text[MobileField]; }
    void setMobile(const QString& v) { m_text[MobileField] = v; }
    const QString& PostCode() const { return m_text[PostCodeField]; }
    void setPostCode(const QString& v) { m_text[PostCodeField] = v; }
    const QString& Country() const { return m_text[CountryField]; }
    void setCountry(const QString& v) { m_text[CountryField] = v; }
    const QString& Address() const { return m_text[AddressField]; }
    void setAddress(const QString& v) { m_text[AddressField] = v; }
    const QString& Province() const { return m_text[ProvinceField]; }
    void setProvince(const QString& v) { m_text[ProvinceField] = v; }
    const QString& City() const { return m_text[CityField]; }
    void setCity(const QString& v) { m_text[CityField] = v; }
    const QString& Town() const { return m_text[TownField]; }
    void setTown(const QString& v) { m_text[TownField] = v; }
    const QString& Group() const { return m_text[GroupField]; }
    void setGroup(const QString& v) { m_text[GroupField] = v; }
    const QString& UnitType() const { return m_text[UnitTypeField]; }
    void setUnitType(const QString& v) { m_text[UnitTypeField] = v; }
    const QString& Custom1() const { return m_text[Custom1Field]; }
    void setCustom1(const QString& v) { m_text[Custom1Field] = v; }
    const QString& Custom2() const { return m_text[Custom2Field]; }
    void setCustom2(const QString& v) { m_text[Custom2Field] = v; }
    const QString& Custom3() const { return m_text[Custom3Field]; }
    void setCustom3(const QString& v) { m_text[Custom3Field] = v; }
    const QString& ExtInfo() const { return m_text[ExtInfoField]; }
    void setExtInfo(const QString& v) { m_text[ExtInfoField] = v; }

    // Fills every field from the current row of a query over CKPersonalInfoTable (排序 is not read).
    void loadFromQuery(const QSqlQuery& query);
    // Reads the row of ID again: 1 found, 0 no such row (fields kept), -1 for an ID of 0 or less or an error.
    int reload();
    // Updates the row of ID, or appends a new row and takes its new ID. 1 on success; throws DbError.
    int save();
    // ID -1 and every text but ExtInfo emptied.
    virtual void clear();

    // The first matching row as a new record, or nothing (also for an empty first argument or a database error).
    // A code holding "%" or "*" finds a mnemonic that contains the code without them; otherwise it must be equal.
    static std::unique_ptr<TPerson> findByMnemonic(const QString& code);
    static std::unique_ptr<TPerson> findByName(const QString& name);
    // The first row in 全称 order whose trimmed 全称 equals the trimmed name.
    static std::unique_ptr<TPerson> findByTrimmedName(const QString& name);
    static std::unique_ptr<TPerson> findByNameAndAccount(const QString& name, const QString& account);
    static std::unique_ptr<TPerson> findByNameAndContact(const QString& name, const QString& contact);
    static std::unique_ptr<TPerson> findByContact(const QString& contact);
    static std::unique_ptr<TPerson> findByAccount(const QString& account);
    // The party whose 分组 is "默认出票人".
    static std::unique_ptr<TPerson> loadDefaultDrawer();

private:
    enum TextField {
        FullNameField, IdentNoField, MnemonicField, ContactField, BankNameField, BankAccountField, BankAddressField,
        BankNoField, PhoneField, MobileField, PostCodeField, CountryField, AddressField, ProvinceField, CityField,
        TownField, GroupField, UnitTypeField, Custom1Field, Custom2Field, Custom3Field, ExtInfoField,
        TextFieldCount
    };
    friend struct PersonColumns;

    int m_id = 0;
    std::array<QString, TextFieldCount> m_text;
};

// The waybill batch list's party: a TPerson with four more texts.
class TPersonKDD : public TPerson {
public:
    const QString& GoodsDesc() const { return m_goodsDesc; }
    void setGoodsDesc(const QString& v) { m_goodsDesc = v; }
    const QString& DestStation() const { return m_destStation; }
    void setDestStation(const QString& v) { m_destStation = v; }
    const QString& StampText() const { return m_stampText; }
    void setStampText(const QString& v) { m_stampText = v; }
    const QString& Spare() const { return m_spare; }
    void setSpare(const QString& v) { m_spare = v; }

    // TPerson::clear, then GoodsDesc and DestStation emptied; StampText and Spare stay.
    void clear() override;

private:
    QString m_goodsDesc, m_destStation, m_stampText, m_spare;
};
