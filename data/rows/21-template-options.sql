-- Options the shipped templates remember (the 【记住选项】 button writes the same rows): the acceptance drafts
-- open with the date and the capital amount in capitals and 元 as written. Every picture that prints
-- 人民币 before the capital amount ships 大写带人民币 off, so the currency is not printed twice. The waybill
-- prints its sending date and its amount box as typed.
INSERT INTO DMTable (CheckTypeID, DMName, DMValue) VALUES
(1, 'cfgDateChinese', '1'),
(1, 'cfgJEDXRMBChecked', '0'),
(1, 'cfgJEDXYuan', '0'),
(2, 'cfgDateChinese', '1'),
(2, 'cfgJEDXRMBChecked', '0'),
(2, 'cfgJEDXYuan', '0'),
(3, 'cfgJEDXRMBChecked', '0'),
(4, 'cfgJEDXRMBChecked', '0'),
(5, 'cfgJEDXRMBChecked', '0'),
(6, 'cfgJEDXRMBChecked', '0'),
(9, 'cfgJEDXRMBChecked', '0'),
(10, 'cfgWantPrintRQ', '1'),
(10, 'cfgDestSiteIsCity', '0'),
(10, 'cfgJEDXFormat', '打印小写金额');
