#pragma once
// The header checks of the purchase invoice window, over the texts as typed, so that the window and
// the tests run the same rules: the header before it is saved ("&Confirmar", a new item, F8) and the
// series check the closing runs when the shop validates series. Each refusal names the control the
// focus goes to.
#include "foundation/Conexao.h"
#include "purchasing/invoices/NotaEntrada.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace orv {

// "Modelo" of the header (NF.MODELO).
enum TModeloNF { mnfNF = 0, mnfNFe = 1, mnfOutros = 2 };

struct TNotaDigitada {
    QString Modo;            // 'I', 'A', 'E', 'P'
    bool Fechada = false;    // STATUS 'S' as loaded
    bool Personalizado = false;
    QString SomaParcelas;    // the personalised instalments' sum as "#0.00"
    QString CodFor, NumNF, Serie, SubSerie;
    QString DtEmissao, DtEntrada;  // "dd/mm/yyyy" as typed; empty for the untouched mask
    QString CodCondPag, CodTrans, CodFiscal;
    QString ChaveNFe;
    int TipoNF = 0;          // TTipoNF
    int Modelo = mnfNFe;     // TModeloNF
    QString ValorItens, TotalNota;
    QDate Hoje = QDate::currentDate();
};

struct TRecusaNota {
    QString Mensagem;
    QString Campo;  // object name of the control that takes the focus
};

// The checks in their order; the first failing one is returned. Reads the supplier, condition,
// carrier and fiscal operation by their typed codes.
std::optional<TRecusaNota> ValidaNota(const TNotaDigitada& n, QSqlDatabase db = zcnOrvalis());

// The series check of the closing: a series not listed in VALIDANFISCAL, with letters in the
// number while the shop checks them (CONFIG.VALIDANFLETRA), needs a supplier whose registration is
// complete and valid. The message when it is not.
std::optional<QString> ValidaSerieNota(int codFor, const QString& numNF, const QString& serie, bool validaLetras,
                                       QSqlDatabase db = zcnOrvalis());

// The fiscal operation for purchases with that CFOP code (NATOPER.CODNAT), if any.
std::optional<int> CodNatCompra(const QString& codFiscal, QSqlDatabase db = zcnOrvalis());

// The header columns as GravaNota writes them from the typed texts (empty -> NULL; amounts read
// with the money edit's rules). `codNat` is the fiscal operation the CFOP code names.
struct TCabecalhoNotaDigitado {
    TNotaDigitada Nota;
    std::optional<int> CodNat;
    QString Desconto, BICMS, VICMS, ICMSFrete, BSubTribut, VRetido, BIPI, VIPI, IPIEmb, VFrete, VSeguro, DespAce,
        ValorOutros, ValorIsento, PIS, Cofins, OutrosAcrescimos;
    bool FreteInc = false;
    bool FreteBCICMS = false, SeguroBCICMS = false, DespAceBCICMS = false;
    bool FreteBCIPI = false, SeguroBCIPI = false, DespAceBCIPI = false;
    int ClasseEletrica = 0, LigacaoEletrica = 0, GrupoTensao = 0;
    QString ObsFiscal;
};
TCamposNF CamposCabecalho(const TCabecalhoNotaDigitado& c);

}  // namespace orv
