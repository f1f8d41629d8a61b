-- The main database Data/EPData.ini: every table at its current columns, so a fresh copy needs no upgrade.
-- Text that the program looks up, filters or lists compares without regard to letter case (COLLATE NOCASE).
-- Dates are ISO text (yyyy-MM-dd or yyyy-MM-dd HH:mm:ss). makedb runs this inside one transaction.

-- Named settings, one row per name.
CREATE TABLE configtable (
    cname  TEXT COLLATE NOCASE,
    cvalue TEXT
);

-- Templates: one row per bank or courier variant of a bill kind.
CREATE TABLE CKTypeTable (
    CheckTypeID   INTEGER PRIMARY KEY,
    TypeFirstName TEXT COLLATE NOCASE,
    TypeDescribe  TEXT COLLATE NOCASE,
    TypeName      TEXT COLLATE NOCASE,
    ImgFile       TEXT,
    PreImgURL     TEXT,
    IniFile       TEXT,
    XMove         INTEGER,
    YMove         INTEGER,
    HVPrint       INTEGER,
    PWidth        INTEGER,
    PHeight       INTEGER,
    TWidth        INTEGER,
    THeight       INTEGER,
    Visiable      TEXT COLLATE NOCASE DEFAULT '启用',
    IsDefault     TEXT COLLATE NOCASE DEFAULT '0',
    IsCommon      TEXT COLLATE NOCASE DEFAULT '否',
    CheckBoxs     TEXT,
    ShowOrd       INTEGER DEFAULT 0,
    InputBgColor  INTEGER,
    InputFtColor  INTEGER
);

-- Template items: entry box on the screen picture and print layout, one row per template and item.
CREATE TABLE ckControl (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    CheckTypeID   INTEGER,
    CtlName       TEXT COLLATE NOCASE,
    CtlCName      TEXT COLLATE NOCASE,
    CtlType       TEXT COLLATE NOCASE,
    CtlX          NUMERIC,
    CtlY          NUMERIC,
    CtlW          INTEGER,
    CtlH          INTEGER,
    CtlLH         INTEGER,
    SrcX          INTEGER,
    SrcY          INTEGER,
    SrcW          INTEGER,
    SrcH          INTEGER,
    CtlFontName   TEXT,
    CtlFontSize   INTEGER,
    BreakFontSize INTEGER,
    CtlFontColor  TEXT,
    Bold          INTEGER DEFAULT 0,
    Italic        INTEGER DEFAULT 0,
    UnderLine     INTEGER DEFAULT 0,
    FitParam      TEXT,
    BreakNum      TEXT,
    ShowOrd       INTEGER DEFAULT 0,
    NeedShow      INTEGER DEFAULT 1,
    NeedPrint     INTEGER DEFAULT 1,
    InitValue     TEXT
);
-- A template has at most one row per item; the index also serves look-ups by template.
CREATE UNIQUE INDEX ckControl_Item ON ckControl (CheckTypeID, CtlName);

-- Item dictionary of each bill kind, shared by all templates of that kind.
CREATE TABLE NameDict (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    CheckTypeName TEXT COLLATE NOCASE,
    CtlName       TEXT COLLATE NOCASE,
    CtlLabel      TEXT COLLATE NOCASE,
    CtlType       TEXT COLLATE NOCASE DEFAULT 'TEXT',
    CtlData       TEXT,
    PrintItem     INTEGER,
    ShowOrd       INTEGER,
    [Groups]      TEXT COLLATE NOCASE
);
-- A kind has at most one row per item name; the index also serves look-ups by kind.
CREATE UNIQUE INDEX NameDict_Item ON NameDict (CheckTypeName, CtlName);
-- Design mode finds an item by its kind and label, so a label names one item of its kind.
CREATE UNIQUE INDEX NameDict_Label ON NameDict (CheckTypeName, CtlLabel);

-- Drop-down dictionaries, remembered per-template options (cfg…) and the due-reminder settings; CheckTypeID 0 = all templates.
CREATE TABLE DMTable (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    CheckTypeID INTEGER DEFAULT 0,
    DMName      TEXT COLLATE NOCASE,
    DMValue     TEXT COLLATE NOCASE
);
CREATE INDEX DMTable_Name ON DMTable (DMName);
CREATE INDEX DMTable_Template ON DMTable (CheckTypeID);

-- Two-level code lists: provinces and cities (省市) and the text replacement pairs of address recognition (其他字符).
CREATE TABLE DMTable2 (
    [类型]     TEXT COLLATE NOCASE,
    [一级代码] TEXT COLLATE NOCASE,
    [二级代码] TEXT COLLATE NOCASE
);

-- Currencies with the short code printed before amounts.
CREATE TABLE coins (
    [币种] TEXT COLLATE NOCASE,
    [缩写] TEXT COLLATE NOCASE,
    [顺序] INTEGER DEFAULT 0
);

-- Operators of the login.
CREATE TABLE UserTable (
    ID        INTEGER PRIMARY KEY AUTOINCREMENT,
    UserName  TEXT COLLATE NOCASE,
    Passwd    TEXT DEFAULT '',
    RoleName  TEXT COLLATE NOCASE,
    lastlogin TEXT,
    Remark    TEXT
);

-- Address book: one row per party and account.
CREATE TABLE CKPersonalInfoTable (
    ID           INTEGER PRIMARY KEY AUTOINCREMENT,
    [全称]       TEXT COLLATE NOCASE,
    [助记码]     TEXT COLLATE NOCASE,
    [联系人]     TEXT COLLATE NOCASE,
    [开户银行]   TEXT COLLATE NOCASE,
    [开户行账号] TEXT COLLATE NOCASE,
    [开户行地址] TEXT COLLATE NOCASE,
    [开户行行号] TEXT COLLATE NOCASE,
    [识别号]     TEXT COLLATE NOCASE,
    [省]         TEXT COLLATE NOCASE,
    [市]         TEXT COLLATE NOCASE,
    [镇区]       TEXT COLLATE NOCASE,
    [地址]       TEXT COLLATE NOCASE,
    [电话]       TEXT COLLATE NOCASE,
    [手机]       TEXT COLLATE NOCASE,
    [邮编]       TEXT COLLATE NOCASE,
    [国家]       TEXT COLLATE NOCASE,
    [分组]       TEXT COLLATE NOCASE,
    [单位类型]   TEXT COLLATE NOCASE,
    [扩展信息]   TEXT COLLATE NOCASE,
    [自定义1]    TEXT COLLATE NOCASE,
    [自定义2]    TEXT COLLATE NOCASE,
    [自定义3]    TEXT COLLATE NOCASE,
    [排序]       INTEGER DEFAULT 0
);
CREATE INDEX CKPersonalInfoTable_Name ON CKPersonalInfoTable ([全称]);
CREATE INDEX CKPersonalInfoTable_Account ON CKPersonalInfoTable ([开户行账号]);

-- Party group paths (parts joined by "\"); kept for older data, the address book groups by 分组.
CREATE TABLE ClassPerson (
    Id           INTEGER PRIMARY KEY AUTOINCREMENT,
    FullPathName TEXT COLLATE NOCASE
);

-- Spreadsheet column-title aliases per import item.
CREATE TABLE MatchColumn (
    Id         INTEGER PRIMARY KEY AUTOINCREMENT,
    MatchType  TEXT COLLATE NOCASE,
    ItemName   TEXT COLLATE NOCASE,
    SourceName TEXT COLLATE NOCASE,
    ShowOrd    INTEGER DEFAULT 0
);

-- Cheque history.
CREATE TABLE DataZPTable (
    [流水号]     INTEGER PRIMARY KEY AUTOINCREMENT,
    [模板种类]   TEXT COLLATE NOCASE,
    [其他选项]   TEXT COLLATE NOCASE,
    [票据编号]   TEXT COLLATE NOCASE,
    [票据状态]   TEXT COLLATE NOCASE,
    [备注]       TEXT COLLATE NOCASE,
    [币种]       TEXT COLLATE NOCASE,
    [金额]       TEXT,
    [出票日期]   TEXT,
    [收款人全称] TEXT COLLATE NOCASE,
    [出票人全称] TEXT COLLATE NOCASE,
    [出票人账号] TEXT COLLATE NOCASE,
    [付款行名称] TEXT COLLATE NOCASE,
    [支付密码]   TEXT,
    [用途]       TEXT COLLATE NOCASE,
    [自定义1]    TEXT COLLATE NOCASE,
    [自定义2]    TEXT COLLATE NOCASE,
    [自定义3]    TEXT COLLATE NOCASE,
    [自定义4]    TEXT COLLATE NOCASE,
    [自定义5]    TEXT COLLATE NOCASE
);
CREATE INDEX DataZPTable_Number ON DataZPTable ([票据编号]);

-- Deposit slip history.
CREATE TABLE DataJZDTable (
    [流水号]     INTEGER PRIMARY KEY AUTOINCREMENT,
    [模板种类]   TEXT COLLATE NOCASE,
    [其他选项]   TEXT COLLATE NOCASE,
    [票据编号]   TEXT COLLATE NOCASE,
    [票据状态]   TEXT COLLATE NOCASE,
    [备注]       TEXT COLLATE NOCASE,
    [币种]       TEXT COLLATE NOCASE,
    [金额]       TEXT,
    [出票日期]   TEXT,
    [收款人全称] TEXT COLLATE NOCASE,
    [收款人开户行] TEXT COLLATE NOCASE,
    [收款人账号] TEXT COLLATE NOCASE,
    [出票人全称] TEXT COLLATE NOCASE,
    [出票人账号] TEXT COLLATE NOCASE,
    [付款行名称] TEXT COLLATE NOCASE,
    [票据张数]   TEXT COLLATE NOCASE,
    [票据种类]   TEXT COLLATE NOCASE,
    [票据号码]   TEXT COLLATE NOCASE,
    [自定义1]    TEXT COLLATE NOCASE,
    [自定义2]    TEXT COLLATE NOCASE,
    [自定义3]    TEXT COLLATE NOCASE,
    [自定义4]    TEXT COLLATE NOCASE,
    [自定义5]    TEXT COLLATE NOCASE
);

-- Wire-transfer history.
CREATE TABLE DataDHDTable (
    [流水号]     INTEGER PRIMARY KEY AUTOINCREMENT,
    [模板种类]   TEXT COLLATE NOCASE,
    [其他选项]   TEXT COLLATE NOCASE,
    [票据编号]   TEXT COLLATE NOCASE,
    [票据状态]   TEXT COLLATE NOCASE,
    [备注]       TEXT COLLATE NOCASE,
    [币种]       TEXT COLLATE NOCASE,
    [金额]       TEXT,
    [出票日期]   TEXT,
    [用途]       TEXT COLLATE NOCASE,
    [收款人全称] TEXT COLLATE NOCASE,
    [收款人开户行] TEXT COLLATE NOCASE,
    [收款人账号] TEXT COLLATE NOCASE,
    [收款人省]   TEXT COLLATE NOCASE,
    [收款人市县] TEXT COLLATE NOCASE,
    [出票人全称] TEXT COLLATE NOCASE,
    [出票人账号] TEXT COLLATE NOCASE,
    [出票人开户行] TEXT COLLATE NOCASE,
    [出票人省]   TEXT COLLATE NOCASE,
    [出票人市县] TEXT COLLATE NOCASE,
    [自定义1]    TEXT COLLATE NOCASE,
    [自定义2]    TEXT COLLATE NOCASE,
    [自定义3]    TEXT COLLATE NOCASE,
    [自定义4]    TEXT COLLATE NOCASE,
    [自定义5]    TEXT COLLATE NOCASE
);
CREATE INDEX DataDHDTable_Number ON DataDHDTable ([票据编号]);

-- Cash payment slip history.
CREATE TABLE DataJKDTable (
    [流水号]     INTEGER PRIMARY KEY AUTOINCREMENT,
    [模板种类]   TEXT COLLATE NOCASE,
    [其他选项]   TEXT COLLATE NOCASE,
    [票据编号]   TEXT COLLATE NOCASE,
    [票据状态]   TEXT COLLATE NOCASE,
    [备注]       TEXT COLLATE NOCASE,
    [币种]       TEXT COLLATE NOCASE,
    [金额]       TEXT,
    [出票日期]   TEXT,
    [用途]       TEXT COLLATE NOCASE,
    [收款人联系人] TEXT COLLATE NOCASE,
    [收款人全称] TEXT COLLATE NOCASE,
    [收款人开户行] TEXT COLLATE NOCASE,
    [收款人账号] TEXT COLLATE NOCASE,
    [自定义1]    TEXT COLLATE NOCASE,
    [自定义2]    TEXT COLLATE NOCASE,
    [自定义3]    TEXT COLLATE NOCASE,
    [自定义4]    TEXT COLLATE NOCASE,
    [自定义5]    TEXT COLLATE NOCASE
);

-- Acceptance draft history; 到期日期 is the due date parsed from 汇票到期日.
CREATE TABLE DataDIVATable (
    [流水号]     INTEGER PRIMARY KEY AUTOINCREMENT,
    [模板种类]   TEXT COLLATE NOCASE,
    [其他选项]   TEXT COLLATE NOCASE,
    [票据编号]   TEXT COLLATE NOCASE,
    [票据状态]   TEXT COLLATE NOCASE,
    [备注]       TEXT COLLATE NOCASE,
    [币种]       TEXT COLLATE NOCASE,
    [金额]       TEXT,
    [出票日期]   TEXT,
    [承兑协议号] TEXT COLLATE NOCASE,
    [汇票到期日] TEXT COLLATE NOCASE,
    [到期日期]   TEXT,
    [收款人全称] TEXT COLLATE NOCASE,
    [收款人开户行] TEXT COLLATE NOCASE,
    [收款人账号] TEXT COLLATE NOCASE,
    [出票人全称] TEXT COLLATE NOCASE,
    [出票人账号] TEXT COLLATE NOCASE,
    [付款行名称] TEXT COLLATE NOCASE,
    [付款行行号] TEXT COLLATE NOCASE,
    [付款行地址] TEXT COLLATE NOCASE,
    [自定义1]    TEXT COLLATE NOCASE,
    [自定义2]    TEXT COLLATE NOCASE,
    [自定义3]    TEXT COLLATE NOCASE,
    [自定义4]    TEXT COLLATE NOCASE,
    [自定义5]    TEXT COLLATE NOCASE
);
CREATE INDEX DataDIVATable_Due ON DataDIVATable ([到期日期]);

-- Overseas remittance application history (no 备注 column).
CREATE TABLE DataJWHTable (
    [流水号]       INTEGER PRIMARY KEY AUTOINCREMENT,
    [模板种类]     TEXT COLLATE NOCASE,
    [其他选项]     TEXT COLLATE NOCASE,
    [票据编号]     TEXT COLLATE NOCASE,
    [票据状态]     TEXT COLLATE NOCASE,
    [币种]         TEXT COLLATE NOCASE,
    [金额]         TEXT,
    [出票日期]     TEXT,
    [现汇金额]     TEXT,
    [购汇金额]     TEXT,
    [其他金额]     TEXT,
    [现汇账号]     TEXT COLLATE NOCASE,
    [购汇账号]     TEXT COLLATE NOCASE,
    [其他账号]     TEXT COLLATE NOCASE,
    [收款人代理行] TEXT COLLATE NOCASE,
    [收款人代理行地址] TEXT COLLATE NOCASE,
    [收款人代理行账号] TEXT COLLATE NOCASE,
    [收款人开户行] TEXT COLLATE NOCASE,
    [收款人开户行地址] TEXT COLLATE NOCASE,
    [收款人地址]   TEXT COLLATE NOCASE,
    [收款人账号]   TEXT COLLATE NOCASE,
    [收款人名称]   TEXT COLLATE NOCASE,
    [汇款附言]     TEXT COLLATE NOCASE,
    [汇款人名称]   TEXT COLLATE NOCASE,
    [汇款人地址]   TEXT COLLATE NOCASE,
    [汇款人类型]   TEXT COLLATE NOCASE,
    [汇款人身份编号] TEXT COLLATE NOCASE,
    [费用承担]     TEXT COLLATE NOCASE,
    [收款类型]     TEXT COLLATE NOCASE,
    [进口核销项下付款] TEXT COLLATE NOCASE,
    [收款人国家或地区] TEXT COLLATE NOCASE,
    [收款人区域编码] TEXT COLLATE NOCASE,
    [最迟装运日期] TEXT COLLATE NOCASE,
    [交易编码1]    TEXT COLLATE NOCASE,
    [交易编码2]    TEXT COLLATE NOCASE,
    [交易金额1]    TEXT COLLATE NOCASE,
    [交易金额2]    TEXT COLLATE NOCASE,
    [交易附言1]    TEXT COLLATE NOCASE,
    [交易附言2]    TEXT COLLATE NOCASE,
    [报关单号]     TEXT COLLATE NOCASE,
    [报关单币种金额] TEXT COLLATE NOCASE,
    [报关核注金额] TEXT COLLATE NOCASE,
    [合同号]       TEXT COLLATE NOCASE,
    [发票号]       TEXT COLLATE NOCASE,
    [外汇局批备号] TEXT COLLATE NOCASE,
    [报关单经营单位代码] TEXT COLLATE NOCASE,
    [申请人姓名]   TEXT COLLATE NOCASE,
    [申请人电话]   TEXT COLLATE NOCASE,
    [自定义1]      TEXT COLLATE NOCASE,
    [自定义2]      TEXT COLLATE NOCASE,
    [自定义3]      TEXT COLLATE NOCASE,
    [自定义4]      TEXT COLLATE NOCASE,
    [自定义5]      TEXT COLLATE NOCASE
);

-- Custom form history.
CREATE TABLE DataDEFTable (
    [流水号]     INTEGER PRIMARY KEY AUTOINCREMENT,
    [模板种类]   TEXT COLLATE NOCASE,
    [其他选项]   TEXT COLLATE NOCASE,
    [票据编号]   TEXT COLLATE NOCASE,
    [票据状态]   TEXT COLLATE NOCASE,
    [备注]       TEXT COLLATE NOCASE,
    [币种]       TEXT COLLATE NOCASE,
    [金额]       TEXT,
    [出票日期]   TEXT,
    [用途]       TEXT COLLATE NOCASE,
    [收款人全称] TEXT COLLATE NOCASE,
    [收款人开户行] TEXT COLLATE NOCASE,
    [收款人账号] TEXT COLLATE NOCASE,
    [收款人省]   TEXT COLLATE NOCASE,
    [收款人市县] TEXT COLLATE NOCASE,
    [出票人全称] TEXT COLLATE NOCASE,
    [出票人账号] TEXT COLLATE NOCASE,
    [出票人开户行] TEXT COLLATE NOCASE,
    [出票人省]   TEXT COLLATE NOCASE,
    [出票人市县] TEXT COLLATE NOCASE,
    [自定义1]    TEXT COLLATE NOCASE,
    [自定义2]    TEXT COLLATE NOCASE,
    [自定义3]    TEXT COLLATE NOCASE,
    [自定义4]    TEXT COLLATE NOCASE,
    [自定义5]    TEXT COLLATE NOCASE
);

-- Acceptance drafts waiting to be printed in one batch.
CREATE TABLE MultiPrintDIVA (
    ID           INTEGER PRIMARY KEY AUTOINCREMENT,
    [模板种类]   TEXT COLLATE NOCASE,
    [票据编号]   TEXT COLLATE NOCASE,
    [出票日期]   TEXT,
    [承兑协议号] TEXT COLLATE NOCASE,
    [币种]       TEXT COLLATE NOCASE,
    [金额]       TEXT,
    [汇票到期日] TEXT COLLATE NOCASE,
    [收款人全称] TEXT COLLATE NOCASE,
    [收款人账号] TEXT COLLATE NOCASE,
    [收款人开户行] TEXT COLLATE NOCASE,
    [出票人全称] TEXT COLLATE NOCASE,
    [出票人账号] TEXT COLLATE NOCASE,
    [付款行名称] TEXT COLLATE NOCASE,
    [付款行地址] TEXT COLLATE NOCASE,
    [付款行行号] TEXT COLLATE NOCASE,
    [自定义1]    TEXT COLLATE NOCASE,
    [自定义2]    TEXT COLLATE NOCASE,
    [自定义3]    TEXT COLLATE NOCASE,
    [其他选项]   TEXT COLLATE NOCASE,
    [批打分组]   TEXT COLLATE NOCASE,
    [票据状态]   TEXT COLLATE NOCASE,
    [备注]       TEXT COLLATE NOCASE
);

-- Waybill history.
CREATE TABLE DataKDDTable (
    [流水号]     INTEGER PRIMARY KEY AUTOINCREMENT,
    [寄件单位]   TEXT COLLATE NOCASE,
    [寄件地址]   TEXT COLLATE NOCASE,
    [寄件国家]   TEXT COLLATE NOCASE,
    [始发站]     TEXT COLLATE NOCASE,
    [寄件省]     TEXT COLLATE NOCASE,
    [寄件市县]   TEXT COLLATE NOCASE,
    [寄件镇区]   TEXT COLLATE NOCASE,
    [寄件联系人] TEXT COLLATE NOCASE,
    [寄件电话]   TEXT COLLATE NOCASE,
    [寄方手机]   TEXT COLLATE NOCASE,
    [寄方邮编]   TEXT COLLATE NOCASE,
    [寄件日期]   TEXT,
    [寄件时间]   TEXT COLLATE NOCASE,
    [收件单位]   TEXT COLLATE NOCASE,
    [收件地址]   TEXT COLLATE NOCASE,
    [目的站]     TEXT COLLATE NOCASE,
    [收件国家]   TEXT COLLATE NOCASE,
    [收件省]     TEXT COLLATE NOCASE,
    [收件市县]   TEXT COLLATE NOCASE,
    [收件联系人] TEXT COLLATE NOCASE,
    [收件电话]   TEXT COLLATE NOCASE,
    [收方手机]   TEXT COLLATE NOCASE,
    [收方邮编]   TEXT COLLATE NOCASE,
    [收件镇区]   TEXT COLLATE NOCASE,
    [物品内容]   TEXT COLLATE NOCASE,
    [件数]       TEXT COLLATE NOCASE,
    [重量]       TEXT COLLATE NOCASE,
    [总费用]     TEXT COLLATE NOCASE,
    [模板种类]   TEXT COLLATE NOCASE,
    [快递帐号]   TEXT COLLATE NOCASE,
    [其他选项]   TEXT COLLATE NOCASE,
    [快递单号]   TEXT COLLATE NOCASE,
    [备注]       TEXT COLLATE NOCASE,
    [加急费]     TEXT COLLATE NOCASE,
    [手续费]     TEXT COLLATE NOCASE,
    [代收金额]   TEXT COLLATE NOCASE,
    [包装费]     TEXT COLLATE NOCASE,
    [运费]       TEXT COLLATE NOCASE,
    [其他费]     TEXT COLLATE NOCASE,
    [体积]       TEXT COLLATE NOCASE,
    [送货费]     TEXT COLLATE NOCASE,
    [金额大写1]  TEXT COLLATE NOCASE,
    [保价金额]   TEXT COLLATE NOCASE,
    [保价费]     TEXT COLLATE NOCASE,
    [自定义1]    TEXT COLLATE NOCASE,
    [自定义2]    TEXT COLLATE NOCASE,
    [自定义3]    TEXT COLLATE NOCASE,
    [自定义4]    TEXT COLLATE NOCASE,
    [自定义5]    TEXT COLLATE NOCASE
);

-- Recipients waiting to be printed on waybills in one batch.
CREATE TABLE ReceiverList (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    [全称]      TEXT COLLATE NOCASE,
    [联系人]    TEXT COLLATE NOCASE,
    [电话]      TEXT COLLATE NOCASE,
    [手机]      TEXT COLLATE NOCASE,
    [国家]      TEXT COLLATE NOCASE,
    [省]        TEXT COLLATE NOCASE,
    [市]        TEXT COLLATE NOCASE,
    [镇区]      TEXT COLLATE NOCASE,
    [地址]      TEXT COLLATE NOCASE,
    [邮编]      TEXT COLLATE NOCASE,
    [目的站]    TEXT COLLATE NOCASE,
    [内件说明]  TEXT COLLATE NOCASE,
    [备注]      TEXT COLLATE NOCASE,
    [件数]      TEXT COLLATE NOCASE,
    [重量]      TEXT COLLATE NOCASE,
    [费用]      TEXT COLLATE NOCASE,
    [金额大写1] TEXT COLLATE NOCASE,
    [代收金额]  TEXT COLLATE NOCASE,
    [手续费]    TEXT COLLATE NOCASE,
    [体积]      TEXT COLLATE NOCASE,
    [保价金额]  TEXT COLLATE NOCASE,
    [保价费]    TEXT COLLATE NOCASE,
    [运费]      TEXT COLLATE NOCASE,
    [送货费]    TEXT COLLATE NOCASE,
    [加急费]    TEXT COLLATE NOCASE,
    [其他费]    TEXT COLLATE NOCASE,
    [包装费]    TEXT COLLATE NOCASE,
    [自定义3]   TEXT COLLATE NOCASE,
    [自定义4]   TEXT COLLATE NOCASE,
    [自定义5]   TEXT COLLATE NOCASE,
    [批打分组]  TEXT COLLATE NOCASE
);

-- The schema version this database is at, the program's major.minor version.
INSERT INTO configtable (cname, cvalue) VALUES ('version', '@PROGRAM_VERSION@');
