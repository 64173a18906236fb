#pragma once
// The arithmetic of a purchase invoice's item editor, over the texts of its fields, so that the
// window and the tests run the same code: the item's value and total, the ICMS base and value, the
// ICMS-ST value and the discount percentage <-> value. Texts use the decimal comma; a field that
// does not read as a number counts as 0 where the editor tolerates it and throws EConversao where
// it does not.
#include <QString>

namespace orv {

// The editor's value fields, as typed or shown.
struct TCamposItemNF {
    QString Qtd, QtdEmb, ValUnit;
    QString PerDesc, VlrDesc, VlrItem;
    QString PerICMS, PerReducao, BaseICMS, VlrICMS;
    QString PerIPI, VlrIPI;
    QString MVA, BaseST, ValorST;
    QString VlrFrete, VlrOutrasDesp, VlrSeguro;
    QString TotalItem;
    QString ICMSSub;  // the product's ICMS-ST rate, kept hidden by the editor
};

// What the ICMS-ST arithmetic takes from the invoice header.
struct TCabecalhoItemNF {
    QString ValorItens;  // "Valor Itens R$"
    QString ValorFrete;  // "Valor Frete R$"
    QString Desconto;    // "Desconto R$"
    bool FreteIncluso = false;
};

enum class TRegimeFornecedor { Normal, Simples, Especial };

// Leaving one of the value fields: `saido` points at the field just left (nullptr: none), which is
// rewritten "#0.0000" (empty: "0,00"). An invoice read from XML keeps its values: only the
// formatting happens.
void RecalculaItemNF(TCamposItemNF& c, QString* saido, const TCabecalhoItemNF& cab, TRegimeFornecedor regime,
                     bool entradaXml);

// The item's ICMS-ST value as text. A "Valor ST" already above 0 is kept; otherwise it is derived
// from the MVA, and the ICMS base and value take the item's share of the header's freight and
// discount (they are rewritten here).
QString CalculaSubTrib(TCamposItemNF& c, const TCabecalhoItemNF& cab);

// Leaving "% Desconto" (porPercentual) or "Vlr.desconto": the other one and "Vlr.item" follow. An
// imported item's field is only formatted, the rate with its four decimals.
// With quantity x unit value at 0 a value cannot be turned into a percentage: EOrvalis says so.
void DescontoItemNF(TCamposItemNF& c, bool porPercentual, bool entradaXml);

}  // namespace orv
