-- Currencies, listed by 顺序 from the highest: 人民币 first, then those an overseas remittance needs.
-- 缩写 is printed before amounts and in the digit cells, so every code is distinct.
INSERT INTO coins ([币种], [缩写], [顺序]) VALUES
('人民币',   '￥',  100),
('美元',     'USD',  90),
('欧元',     'EUR',  85),
('日元',     'JPY',  80),
('港币',     'HKD',  75),
('英镑',     'GBP',  70),
('澳元',     'AUD',  65),
('加元',     'CAD',  60),
('瑞士法郎', 'CHF',  55),
('新加坡元', 'SGD',  50),
('新西兰元', 'NZD',  45),
('韩元',     'KRW',  40),
('澳门元',   'MOP',  35),
('新台币',   'TWD',  30),
('卢布',     'RUB',  25),
('泰铢',     'THB',  20),
('瑞典克朗', 'SEK',  15),
('丹麦克朗', 'DKK',  10),
('挪威克朗', 'NOK',   5);
