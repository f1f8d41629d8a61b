-- The empty template package Data/Template.a01, copied as the start of every exported package (.bpk).
-- Columns follow the main template tables; makedb runs this inside one transaction.

-- Templates carried by the package, with the picture as JPEG bytes.
CREATE TABLE _CKTypeTable (
    CheckTypeID   INTEGER,
    TypeName      TEXT COLLATE NOCASE,
    TypeFirstName TEXT COLLATE NOCASE,
    TypeDescribe  TEXT COLLATE NOCASE,
    XMove         INTEGER,
    YMove         INTEGER,
    THeight       INTEGER,
    TWidth        INTEGER,
    HVPrint       INTEGER,
    ImgFile       TEXT,
    Visiable      TEXT COLLATE NOCASE DEFAULT '启用',
    CheckBoxs     TEXT,
    IsCommon      TEXT COLLATE NOCASE DEFAULT '否',
    ShowOrd       INTEGER DEFAULT 0,
    IsDefault     TEXT COLLATE NOCASE DEFAULT '0',
    Img_Bytes     BLOB,
    Ini_Text      TEXT,
    PWidth        INTEGER,
    PHeight       INTEGER
);

-- Print items of the carried templates, keyed by the exporting template id.
CREATE TABLE _ckControl (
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
    SrcH          INTEGER,
    SrcW          INTEGER,
    NeedPrint     INTEGER DEFAULT 1,
    NeedShow      INTEGER DEFAULT 1,
    CtlFontName   TEXT,
    CtlFontSize   INTEGER,
    BreakFontSize INTEGER,
    Bold          INTEGER DEFAULT 0,
    Italic        INTEGER DEFAULT 0,
    UnderLine     INTEGER DEFAULT 0,
    FitParam      TEXT,
    BreakNum      TEXT,
    InitValue     TEXT,
    ShowOrd       INTEGER DEFAULT 0
);

-- Package settings: the version row and the remembered options of the carried templates.
CREATE TABLE _Config (
    Id          INTEGER PRIMARY KEY AUTOINCREMENT,
    DMName      TEXT COLLATE NOCASE,
    DMValue     TEXT COLLATE NOCASE,
    CheckTypeId INTEGER
);

-- The program version that made this package.
INSERT INTO _Config (DMName, DMValue, CheckTypeId) VALUES ('version', '@PROGRAM_VERSION@', 0);
