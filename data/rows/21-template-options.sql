-- Options the shipped templates remember (the 【记住选项】 button writes the same rows): the acceptance drafts
-- open with the date and the capital amount in capitals, 人民币 before the words, and 元 as written; the waybill
-- prints its sending date and its amount box as typed.
INSERT INTO DMTable (CheckTypeID, DMName, DMValue) VALUES
(1, 'cfgDateChinese', '1'),
(1, 'cfgJEDXRMBChecked', '1'),
(1, 'cfgJEDXYuan', '0'),
(2, 'cfgDateChinese', '1'),
(2, 'cfgJEDXRMBChecked', '1'),
(2, 'cfgJEDXYuan', '0'),
(10, 'cfgWantPrintRQ', '1'),
(10, 'cfgDestSiteIsCity', '0'),
(10, 'cfgJEDXFormat', '打印小写金额');
