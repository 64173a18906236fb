/*
 * Keeps product stock with a history row behind each change, holds and frees the editing lock on a
 * product, and works out sale prices and unit costs from purchase notes. A history text decides
 * whether a quantity is a new level or a difference, and both the stock update and the movement
 * figures follow that answer. AlteraEstoque writes the stock and its movement, while Movimenta
 * writes the movement alone. The stock functions open no transaction, so row locks last as long as
 * the caller's. For costs, a note item is read into TItemCustoNF and passed to CustoUnitarioNF,
 * whose formula varies with the calling routine.
 */
#include "catalog/Estoque.h"

#include "foundation/Auditoria.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Dialogos.h"
#include "foundation/Sessao.h"

#include <QSqlQuery>
#include <algorithm>
#include <QSysInfo>

namespace orv {
namespace {

// QtdAnterior must already be filled in. With 10 in stock and a quantity of 4, a new-level text
// gives QtdMov -6 and QtdAtual 4; any other text gives QtdMov 4 and QtdAtual 14.
void CalculaMovimento(TMovimentoEstoque& m, const QString& Historico, double Quantidade) {
    if (HistoricoNovoNivel(Historico)) {
        m.QtdMov = Quantidade - m.QtdAnterior;
        m.QtdAtual = Quantidade;
    } else {
        m.QtdMov = Quantidade;
        m.QtdAtual = m.QtdAnterior + Quantidade;
    }
}

// The movement row, numbered by the generator: two workstations never share a "next" number, and
// numbers only grow, so a product's latest movement is still its greatest.
void GravaMovimento(int CodPro, const QString& Historico, const QString& terminal, TMovimentoEstoque& m,
                    QSqlDatabase db) {
    // The number taken in the insert itself: one round trip for the row and its number.
    QSqlQuery q = ExecutaSQLRetorno(QStringLiteral("Insert into ProdutosMov (CodPro, CodMov, Data, Historico, QtdMov, QtdAtual, "
                                            "QtdAnterior, Usuario, Terminal) Values (:pCodPro, Gen_ID(Gen_ProdutosMov, 1), :pData, "
                                            ":pHistorico, :pQtdMov, :pQtdAtual, :pQtdAnterior, :pUsuario, :pTerminal) "
                                            "Returning CodMov"),
                             {CodPro, QDate::currentDate(), Historico, m.QtdMov, m.QtdAtual, m.QtdAnterior, UsuarioAtual, terminal},
                             db);
    m.CodMov = q.next() ? q.value(0).toInt() : 0;
    q.finish();
}

// Records a movement without writing Produtos.Estoque. The figure read here becomes QtdAnterior,
// so the caller must not have changed the stock yet. The lock keeps the figure true until the
// transaction ends.
TMovimentoEstoque Movimenta(int CodPro, const QString& Historico, double Quantidade, const QString& terminal,
                            QSqlDatabase db) {
    TMovimentoEstoque m;
    // The product row first, as every stock writer takes it.
    const QVariant estoque =
        ValorSQL(QStringLiteral("Select Estoque from Produtos Where CodPro = :pCodPro With Lock"), {CodPro}, db);
    // A product whose stock was never filled in counts as zero.
    m.QtdAnterior = estoque.isNull() ? 0.0 : estoque.toDouble();
    CalculaMovimento(m, Historico, Quantidade);
    GravaMovimento(CodPro, Historico, terminal, m, db);
    return m;
}

// Thrown by the cost formulas when a divisor is zero.
struct EDivisao {
    // Only the pointer is kept, so pass a string literal, which outlives the throw.
    const char* termo;
};

// Floating-point division by zero raises nothing in C++: it would give infinity or NaN and spread
// through the cost. The explicit test turns it into an exception.
double Divide(double a, double b, const char* termo) {
    if (b == 0.0) throw EDivisao{termo};
    return a / b;
}

}  // namespace

// The match is exact, with case, accents and spaces counting. A text outside the list is taken as
// a difference to add, so a new history text that sets a level must be entered here, or its
// quantity would be added to the stock.
bool HistoricoNovoNivel(const QString& historico) {
    static const QStringList textos = {
        QStringLiteral("INCLUSAO DE PRODUTO"),          QStringLiteral("ALTERACAO DE PRODUTO"),
        QStringLiteral("ENTR. QUANTITATIVA ATUALIZAR"), QStringLiteral("ENTR. QUANTITATIVA ARQUIVO"),
        QStringLiteral("ANALISE POR PRODUTO"),          QStringLiteral("ANALISE DE PRECO POR LISTA"),
        QStringLiteral("ZERAR ESTOQUE"),
    };
    return textos.contains(historico);
}

QString NomeComputadorCatalogo() { return QSysInfo::machineHostName(); }

// The update and the movement row are two statements on db, so they stand or fall together only
// inside one transaction of the caller. An empty Terminal is recorded as this computer's name.
TMovimentoEstoque AlteraEstoque(int CodPro, const QString& Historico, double Quantidade, QSqlDatabase db,
                                const QString& Terminal) {
    const bool novoNivel = HistoricoNovoNivel(Historico);
    // One statement locks the row and gives the stock before and after it, as this transaction
    // changed it: nothing read earlier (a stale screen, another workstation's sale) can slip in.
    QSqlQuery q = ExecutaSQLRetorno(novoNivel ? QStringLiteral("Update Produtos set Estoque = :pQtd Where CodPro = :pCodPro "
                                                        "Returning Old.Estoque, New.CodPro")
                                       : QStringLiteral("Update Produtos set Estoque = Coalesce(Estoque, 0) + :pQtd "
                                                        "Where CodPro = :pCodPro Returning Old.Estoque, New.CodPro"),
                             {Quantidade, CodPro}, db);
    // With no such row the engine still answers one line, all NULL.
    if (!q.next() || q.value(1).isNull()) {
        q.finish();
        throw EOrvalis(QStringLiteral("Produto não encontrado!"));
    }
    TMovimentoEstoque m;
    // Null counts as zero here just as Coalesce does in the update, so QtdAtual in the movement
    // agrees with the stored stock.
    m.QtdAnterior = q.value(0).isNull() ? 0.0 : q.value(0).toDouble();
    CalculaMovimento(m, Historico, Quantidade);
    q.finish();
    GravaMovimento(CodPro, Historico, Terminal.isEmpty() ? NomeComputadorCatalogo() : Terminal, m, db);
    return m;
}

// Gives the codes in ascending order without repeats: 7, 3, 7 becomes 3, 7. std::unique drops only
// neighbouring repeats, so the sort must come first.
QVector<int> OrdemTravaProdutos(QVector<int> codigos) {
    std::sort(codigos.begin(), codigos.end());
    codigos.erase(std::unique(codigos.begin(), codigos.end()), codigos.end());
    return codigos;
}

// Since callers lock in the same ascending order, two transactions that want the same products
// wait for one another instead of each holding a row the other needs. The locks stay until the
// transaction ends.
void TravaProdutos(const QVector<int>& codigos, QSqlDatabase db) {
    const QVector<int> ordem = OrdemTravaProdutos(codigos);
    if (ordem.isEmpty()) return;
    // One row at a time, so that the order is the one above and not the engine's choice. An update
    // that changes no value: a row another workstation changed and committed since this
    // transaction began is refused here as a conflict, before any trigger acts on a stale figure.
    QSqlQuery q = Prepara(QStringLiteral("Update Produtos Set Estoque = Estoque Where CodPro = ?"), db);
    for (int c : ordem) {
        q.bindValue(0, c);
        Executa(q);
    }
}

// Text of a server-side subroutine that sets a stock level and writes its movement, as
// AlteraEstoque does for a new-level text. HISTORICO is not checked: QTD always replaces the
// stock. An unknown product raises nothing and leaves ACHOU null, so the calling block must test
// it. Qt reads a colon joined to a name as a placeholder in a prepared statement; the space after
// each colon keeps these variables out of that.
QString DeclaracaoNivelEstoque() {
    return QStringLiteral(
        "DECLARE PROCEDURE NIVEL_ESTOQUE (CODPRO INTEGER, QTD DOUBLE PRECISION, HISTORICO TYPE OF COLUMN PRODUTOSMOV.HISTORICO,\n"
        "  DATA TYPE OF COLUMN PRODUTOSMOV.DATA, USUARIO TYPE OF COLUMN PRODUTOSMOV.USUARIO,\n"
        "  TERMINAL TYPE OF COLUMN PRODUTOSMOV.TERMINAL) RETURNS (ACHOU INTEGER) AS\n"
        "DECLARE VARIABLE ANT DOUBLE PRECISION;\n"
        "BEGIN\n"
        "  ACHOU = NULL;\n"
        "  UPDATE PRODUTOS SET ESTOQUE = : QTD WHERE CODPRO = : CODPRO RETURNING OLD.ESTOQUE, NEW.CODPRO INTO : ANT, : ACHOU;\n"
        "  IF (: ACHOU IS NOT NULL) THEN\n"
        "    INSERT INTO PRODUTOSMOV (CODPRO, CODMOV, DATA, HISTORICO, QTDMOV, QTDATUAL, QTDANTERIOR, USUARIO, TERMINAL)\n"
        "    VALUES (: CODPRO, GEN_ID(GEN_PRODUTOSMOV, 1), : DATA, : HISTORICO, : QTD - COALESCE(: ANT, 0), : QTD,\n"
        "      COALESCE(: ANT, 0), : USUARIO, : TERMINAL);\n"
        "END\n");
}

TMovimentoEstoque MovimentaEstoque(int CodPro, const QString& Historico, double Quantidade, QSqlDatabase db) {
    return Movimenta(CodPro, Historico, Quantidade, NomeComputadorCatalogo(), db);
}

// Same movement as MovimentaEstoque, with "-" recorded in place of the computer's name.
TMovimentoEstoque MovimentaEstoqueSemTerminal(int CodPro, const QString& Historico, double Quantidade,
                                              QSqlDatabase db) {
    return Movimenta(CodPro, Historico, Quantidade, QStringLiteral("-"), db);
}

// Takes the lock when Trava is "S" and otherwise frees it, storing Trava as given. UsuarioTrava is
// the holder the user was shown, empty if none. The update passes if the product is free, is held
// by the current user or is still held by that shown holder; a third user who got in meanwhile
// makes it match no row.
void TravaProduto(const QString& CodPro, const QString& Trava, const QString& UsuarioTrava, bool ComTransacao,
                  QSqlDatabase db) {
    const int codigo = TextoParaInteiro(CodPro);
    const QString visto = UsuarioTrava.trimmed();
    const bool travar = Trava == QLatin1String("S");
    // One conditional update each way: the lock changes hands only from the state the user saw.
    const QString condicao =
        visto.isEmpty()
            ? QStringLiteral(" Where CodPro = :pCodPro and (TravaProd is distinct from 'S' or UsuarioAtivo is null or "
                             "UsuarioAtivo = :pEu)")
            : QStringLiteral(" Where CodPro = :pCodPro and (TravaProd is distinct from 'S' or UsuarioAtivo is null or "
                             "UsuarioAtivo = :pEu or UsuarioAtivo = :pVisto)");
    QVariantList valores;
    QString sql;
    if (travar) {
        sql = QStringLiteral("Update Produtos set TravaProd = 'S', UsuarioAtivo = :pUsuario") + condicao;
        valores << UsuarioAtual;
    } else {
        sql = QStringLiteral("Update Produtos set TravaProd = :pTrava, UsuarioAtivo = null") + condicao;
        valores << Trava;
    }
    // Values go in the order their placeholders appear in the SQL: the one from the Set clause,
    // the code, the current user, then the shown holder, whose placeholder exists only when visto
    // is not empty.
    valores << codigo << UsuarioAtual;
    if (!visto.isEmpty()) valores << visto;
    // The update, the refusal and the audit entry form one step, so both paths below run the same
    // rules.
    auto passo = [&] {
        QSqlQuery q = ExecutaSQL(sql, valores, db);
        // No row changed means either that the product does not exist or that someone else holds
        // it; reading the holder now tells the two apart.
        if (q.numRowsAffected() == 0) {
            const QString titular = UsuarioTravaProduto(codigo, db);
            // Freeing a lock someone else holds is not ours to do: it stays theirs, silently. Taking
            // it, or breaking a holder the user did not see, is refused with the holder's name.
            if (!titular.isEmpty() && (travar || !visto.isEmpty()))
                throw EOrvalis(
                    QStringLiteral("Não foi possível buscar o produto!\r\nEle está sendo alterado pelo usuário %1!")
                        .arg(titular));
            return;  // no such product, or nothing to free
        }
        if (!visto.isEmpty())
            GravaAuditoria(visto, QStringLiteral("PRODUTOS"),
                           UsuarioAtual + QStringLiteral(" destravou produto ") + CodPro +
                               QStringLiteral(", que foi travado por ") + visto,
                           db);
    };
    const QString ocupado =
        QStringLiteral("Não foi possível buscar o produto!\r\nEle está sendo alterado em outra estação!");
    if (ComTransacao) {
        RepeteEmConflito(db, passo, 4, ocupado);
        return;
    }
    // Here the transaction belongs to the caller, so nothing is repeated: a concurrency conflict
    // becomes the busy message and other database errors pass on unchanged.
    try {
        passo();
    } catch (const EBancoDados& e) {
        if (ConflitoConcorrencia(e)) throw EOrvalis(ocupado);
        throw;
    }
}

// Rebuilds the sale price from the stored cost and margin: cost 50 with margin 30 gives 65. A null
// margin reads as 0, which makes the price equal to the cost. An unknown product is left without
// an error.
void AtualizaPrecoVenda(const QString& CodPro, QSqlDatabase db) {
    const int codigo = TextoParaInteiro(CodPro);
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select CodPro, PreCus,\nMargLuc from Produtos\nWhere CodPro = :pCodPro"),
                             {codigo}, db);
    if (!q.next()) return;
    const double custo = q.value(1).toDouble();
    const double margem = q.value(2).toDouble();
    ExecutaSQL(QStringLiteral("Update Produtos Set\nPreVenda = :pPreVenda\nWhere CodPro = :pCodPro"),
               {custo + margem * custo / 100.0, codigo}, db);
}

double AplicaPercentual(double Valor, double Percentual) { return Valor + Valor * Percentual / 100.0; }

// The discount comes off first, then the percentages compound, and the fixed values are added
// last, untouched by any percentage. A price of 100 with discount 10, one percentage of 10 and one
// value of 5 goes 90, 99, 104.
double CalculaCusto(double Preco, double Desconto, double Percentual1, double Percentual2, double Percentual3,
                    double Valor1, double Valor2, double Valor3) {
    double v = Preco - Preco * Desconto / 100.0;
    v = AplicaPercentual(v, Percentual1);
    v = AplicaPercentual(v, Percentual2);
    v = AplicaPercentual(v, Percentual3);
    return v + Valor1 + Valor2 + Valor3;
}

// Margins here are percentages over cost, not over the sale price: cost 80 with margin 25 gives
// 100.
double PrecoVendaPorMargem(double custo, double margem) { return custo + margem * custo / 100.0; }
// Inverse of PrecoVendaPorMargem: cost 80 and price 100 give 25. The cost must not be zero, as
// there is no check here.
double MargemPorPrecoVenda(double custo, double preco) { return (preco / custo - 1.0) * 100.0; }
double SegundoPrecoPorMargem(double custo, double margem2) { return custo * (margem2 / 100.0 + 1.0); }
// Inverse of SegundoPrecoPorMargem, with the same need for a cost other than zero.
double SegundaMargemPorPreco(double custo, double preco2) { return preco2 * 100.0 / custo - 100.0; }

// Builds the cost of one unit from the item's own figures plus its share of the note's charges. An
// empty FormaCalc counts as NORMAL, and a form other than the two known ones gives 0 rather than
// an error. The routine decides which charges enter and whether zero divisors are tolerated.
double CustoUnitarioNF(const TItemCustoNF& i, TRotinaCusto rotina) {
    const QString forma = i.FormaCalc.trimmed().toUpper();
    const bool normal = forma.isEmpty() || forma == QLatin1String("NORMAL");
    const bool decreto = forma == QLatin1String("43708");
    if (!normal && !decreto) return 0.0;
    const bool tolerante = rotina == TRotinaCusto::CustoItemNF;
    try {
        double u0;
        // Only CustoItemNF accepts a missing pack size, taking the price as already per unit; the
        // other routines stop with an error.
        if (tolerante && i.QtdEmb == 0.0) u0 = i.ValUnit;
        else u0 = Divide(i.ValUnit, i.QtdEmb, "u0");
        // For example, ValUnit 120 with QtdEmb 12 gives u0 10; a PerDesc of 10 gives u1 9, and a
        // PerIPI of 10 gives c 9.9.
        const double u1 = u0 - u0 * i.PerDesc / 100.0;
        const double c = u1 + u1 * i.PerIPI / 100.0;
        const double total = i.VIPI + i.TotalItens;
        double s, f;
        if (tolerante && total == 0.0) {
            s = 0.0;
            f = 0.0;
        } else {
            // s is one unit's percentage of the note and f is the freight as a percentage of the
            // note. With c 9.9, a total of 990 and freight of 99, s is 1 and f is 10.
            s = Divide(c * 100.0, total, "s");
            f = Divide(i.VFrete, total, "f") * 100.0;
        }
        // The note's discount is shared out through s: a Desconto of 50 with s 1 takes 0.50 off,
        // so 9 becomes 8.5. The last-purchase cost under the normal form leaves this discount out.
        const double u = (normal && rotina == TRotinaCusto::UltimoCustoCompra) ? u1 : u1 - i.Desconto * s / 100.0;
        // IPI is applied again on the discounted unit, then freight on top: 8.5 becomes 9.35, and
        // with f at 10 it becomes 10.285.
        double custo = (u + u * i.PerIPI / 100.0) * (1.0 + f / 100.0);
        if (decreto) {
            // The addition is based on c raised by 40 percent, the deduction on the discounted u.
            // With c 9.9 and DifICMS 5 it adds 0.693; with u 8.5 and PerICMS 12 it takes off 1.02.
            custo += i.DifICMS * (c + c * 40.0 / 100.0) / 100.0 - i.PerICMS * u / 100.0;
        } else if (rotina == TRotinaCusto::CustoItemNF) {
            custo += s * i.VRetido / 100.0;
        } else {
            // The item's own SubTrib is spread over its quantity: 24 over 12 adds 2 per unit.
            // CustoItemNF instead takes a share of the note's VRetido, so a zero Qtd cannot stop
            // it.
            custo += Divide(i.SubTrib, i.Qtd, "st");
        }
        custo += s * i.DespAce / 100.0 + s * i.VSeguro / 100.0;
        if (normal && rotina == TRotinaCusto::UltimoCustoCompra) custo += s * i.OutrosAcrescimos / 100.0;
        return custo;
    } catch (const EDivisao&) {
        // EDivisao is private to this source, so it leaves as EOrvalis, the type the callers below
        // catch.
        throw EOrvalis(QStringLiteral("Divisão por zero!"));
    }
}

namespace {

// LeItem reads these columns by position, so a change in their order must be made there too. The
// text ends inside the Where clause, ready for further "and" conditions.
const QString kSelectItemNF = QStringLiteral(
    "Select a.ValUnit, a.QtdEmb, a.Qtd, a.PerDesc, a.PerIPI, a.PerICMS, a.DifICMS, a.SubTrib, a.FormaCalc,\n"
    "b.TotalItens, b.VIPI, b.Desconto, b.DespAce, b.VSeguro, b.VFrete, b.VRetido, b.OutrosAcrescimos\n"
    "from ItemNF a, NF b\nWhere a.CodFor = b.CodFor\nand a.NumNF = b.NumNF\n");

// Null numbers become 0, so a null QtdEmb meets the zero-divisor rule in CustoUnitarioNF, and a
// null FormaCalc becomes the normal form. Without a row the item is left untouched.
bool LeItem(QSqlQuery& q, TItemCustoNF& i) {
    if (!q.next()) return false;
    auto d = [&](int n) { return q.value(n).toDouble(); };
    i.ValUnit = d(0), i.QtdEmb = d(1), i.Qtd = d(2), i.PerDesc = d(3), i.PerIPI = d(4), i.PerICMS = d(5);
    i.DifICMS = d(6), i.SubTrib = d(7), i.FormaCalc = q.value(8).toString();
    i.TotalItens = d(9), i.VIPI = d(10), i.Desconto = d(11), i.DespAce = d(12), i.VSeguro = d(13);
    i.VFrete = d(14), i.VRetido = d(15), i.OutrosAcrescimos = d(16);
    return true;
}

// A missing item gives 0 silently, while a failed calculation shows a message and then gives 0.
// Callers cannot tell either from a true zero cost by the result alone.
double CustoComMensagem(int CodPro, const QVariant& CodFor, const QString& NumNF, TRotinaCusto rotina,
                        QSqlDatabase db) {
    try {
        QSqlQuery q = ExecutaSQL(kSelectItemNF + QStringLiteral("and a.CodFor = :pCodFor\nand a.NumNF = :pNumNF\n"
                                                                "and a.CodPro = :pCodPro"),
                                 {CodFor, NumNF, CodPro}, db);
        TItemCustoNF item;
        if (!LeItem(q, item)) return 0.0;
        return CustoUnitarioNF(item, rotina);
    } catch (const EOrvalis& e) {
        MostraErro(QStringLiteral("A entrada da última nota do produto pesquisado possui erros\r\nde fechamento que "
                                  "impossibilitam o cálculo do custo!\r\n") +
                   e.Mensagem());
        return 0.0;
    }
}

}  // namespace

// Takes the product's latest note by entry date. Items with AltPreCusto 'N' are passed over, and
// so are null ones, because a null never satisfies <> in SQL.
double UltimoCustoCompra(int CodPro, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select b.NumNF, b.CodFor\nfrom ItemNF a, NF b\nWhere a.CodFor = b.CodFor\n"
                                            "and a.NumNF = b.NumNF\nand a.CodPro = :pCodPro\n"
                                            "and a.AltPreCusto <> 'N'\norder by b.DtEntrada desc"),
                             {CodPro}, db);
    if (!q.next()) return 0.0;
    return CustoComMensagem(CodPro, q.value(1), q.value(0).toString(), TRotinaCusto::UltimoCustoCompra, db);
}

// Unlike UltimoCustoCompra, this takes the note's discount off under the normal form and leaves
// OutrosAcrescimos out.
double CustoItemNFProduto(int CodPro, int CodFor, const QString& NumNF, QSqlDatabase db) {
    return CustoComMensagem(CodPro, CodFor, NumNF, TRotinaCusto::CustoItemNFProduto, db);
}

// Finds the item by its number on the note, not by product, and answers 0 on an EOrvalis without
// showing a message.
double CustoItemNF(const QString& CodFor, const QString& NumNF, const QString& NumItem, QSqlDatabase db) {
    try {
        QSqlQuery q = ExecutaSQL(kSelectItemNF + QStringLiteral("and a.CodFor = :pCodFor\nand a.NumNF = :pNumNF\n"
                                                                "and a.NumItem = :pNumItem"),
                                 {CodFor, NumNF, NumItem}, db);
        TItemCustoNF item;
        if (!LeItem(q, item)) return 0.0;
        return CustoUnitarioNF(item, TRotinaCusto::CustoItemNF);
    } catch (const EOrvalis&) {
        return 0.0;
    }
}

// Max over no rows still returns one line holding null, so a product that never entered gives an
// empty text.
QString DataUltimaEntrada(int CodPro, QSqlDatabase db) {
    const QVariant v = ValorSQL(QStringLiteral("Select Max(b.DtEntrada) as DtEntrada\nfrom ItemNF a, NF b\n"
                                               "Where a.CodFor = b.CodFor\nand a.NumNF = b.NumNF\n"
                                               "and a.CodPro = :pCodPro\nOrder by 1 desc"),
                                {CodPro}, db);
    if (v.isNull()) return QString();
    return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
}

}  // namespace orv
