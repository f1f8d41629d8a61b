#pragma once
// How many GBK bytes (a Chinese character counts two) the bill forms' entry boxes take, and how many the
// address book stores for the party fields that fill them. The bill forms set these limits on their boxes;
// the layout generator sizes every printed item so that the longest text its box takes (or the address
// book puts into it) prints inside the item's box on the paper. Header only: the generator uses it too.
namespace EntryLimits {

// What the address book stores (the party editor's limits).
constexpr int kPartyName = 80;
constexpr int kPartyBank = 80;
constexpr int kPartyAccount = 32;
constexpr int kPartyBankAddress = 80;
constexpr int kPartyIdentity = 32;
constexpr int kPartyCountry = 24;
constexpr int kPartyRegion = 32; // province, city and town each
constexpr int kPartyAddress = 160;
constexpr int kPartyContact = 48;
constexpr int kPartyPhone = 32;
constexpr int kPartyCustom = 64;
constexpr int kPartyPostCode = 32;
constexpr int kPartyInputCode = 24; // 助记码, and the bank number
constexpr int kPartyRemark = 128;   // 扩展信息

// The parties of the bank bills: the name, account and payee bank boxes take what their printed items hold,
// the address book's limits; the drawer bank 40 (80 on the acceptance draft).
constexpr int kNameBox = kPartyName;
constexpr int kAccountBox = kPartyAccount;
constexpr int kDrawerBankBox = 40;
constexpr int kDraftBankBox = 80;
constexpr int kPayeeBankBox = kPartyBank;
constexpr int kDraftBankNumber = 40;
constexpr int kDraftBankAddress = 80;
// The remittance: its address boxes and the payee bank box.
constexpr int kRemittanceBox = 40;

// Free-text boxes, sized to what their printed boxes hold.
constexpr int kUse = 40;            // 用途
constexpr int kPaymentCode = 40;    // 支付密码
constexpr int kBillNumber = 20;     // 票据编号, 速递单号
constexpr int kRemark = 100;        // 备注 of the bank bills
constexpr int kFreeField = 40;      // 自定义n
constexpr int kAgreementNumber = 30; // 承兑协议编号
constexpr int kDueDate = 26;        // a due date as the form writes it in capitals (贰零贰柒年壹拾贰月贰拾陆日)
constexpr int kBillKind = 20;       // 票据种类
constexpr int kBillCount = 8;       // 票据张数
constexpr int kBillNumbers = 40;    // 票据号码
constexpr int kPayer = 40;          // 缴款人
constexpr int kCurrencyName = 20;   // 币种 as shown
// The remittance.
constexpr int kRemittanceMessage = 140; // 汇款附言
constexpr int kRegionCode = 10;
constexpr int kShipmentDate = 10;
constexpr int kTradeCode = 10;
constexpr int kTradeAmount = 20;
constexpr int kTradeRemark = 40;
constexpr int kDeclarationNumbers = 60;
constexpr int kDeclarationAmounts = 30;
constexpr int kContractNumber = 40;
constexpr int kInvoiceNumber = 40;
constexpr int kApprovalNumber = 30;
constexpr int kUnitCode = 20;
constexpr int kApplicant = 40;
// The waybill.
constexpr int kWaybillName = 80;
constexpr int kCourierAccount = 50;
constexpr int kSignature = 50;
constexpr int kStation = kPartyRegion; // 始发站, 目的站: the destination may follow the receiver city
constexpr int kGoods = 80;
constexpr int kWaybillRemark = 200;
constexpr int kPostCode = 6;        // the six cells of the form
constexpr int kHour = 2;            // 寄出时
constexpr int kMergedPhone = 2 * kPartyPhone + 1; // the receiver's phone, "\\" and handset joined
constexpr int kPieces = 6;
constexpr int kFee = 7;             // weights, volumes and fees: 9999.99
constexpr int kTotalFee = 8;
constexpr int kCustomerCode = 20;
constexpr int kFixedText = 40;

} // namespace EntryLimits
