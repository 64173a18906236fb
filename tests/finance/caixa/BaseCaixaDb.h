/*
 * Prepares a small shop with an open cashier shift and offers helpers to post receivables, credits
 * and payables, pick some of them, build a receipt and check what was written. A typical test
 * posts instalments with Receber, passes their names to Escolhe, gives the resulting hand-over to
 * Recebimento and then queries the tables with Num and Conta. Fotografia, taken before and after
 * an operation, shows whether it left the tables untouched. The helpers share the shift number in
 * tr and the date kData, so SetUp must have run first.
 */
#pragma once
// The cashier's second-round suites share this database fixture: customers, a supplier, payment
// forms (cash, cheque, pix, the customer-credit form), accounts and one open shift.
#include "finance/caixa/Multiplos.h"
#include "finance/caixa/TerminalFinanceiro.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/Sessao.h"
#include "support/BancoTeste.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace orvteste::caixa2 {

using namespace orv;
using namespace orv::caixa;

// A fixed day used for issue, due and receipt dates alike, so results do not depend on the day the
// tests run.
inline const QDate kData(2026, 12, 10);

// Turns the outcome into text: the message of an EOrvalis, or a fixed phrase when nothing was
// thrown, so one comparison covers both. Other exception types pass through and fail the test.
inline QString Falha(const std::function<void()>& f) {
    try {
        f();
    } catch (const EOrvalis& e) {
        return e.Mensagem();
    }
    return QStringLiteral("(sem erro)");
}

class BaseCaixaDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        if (IsSkipped()) return;
        UsuarioAtual = QStringLiteral("ANA");
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (1, 'JOAO DA SILVA PEREIRA')");
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (2, 'MARIA')");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (5, 'AUTOPECAS SUL')");
        // This shop numbers its own customer-credit form: the new database's one goes.
        ExecutaSQL("Delete From Finalizadoras Where FinalCred = 'S'");
        // Cash is recognised by code 1 alone, which sets Dinheiro to 'S'; the cheque and credit
        // flags come from the caller.
        const auto forma = [](int cod, const QString& des, const QString& cheque, const QString& cred) {
            ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa, LancaCartao, CadastraCheques, FinalCred, MostrarCx, Dinheiro) "
                       "values (?, ?, 'N', 'N', ?, ?, 'S', ?)",
                       {cod, des, cheque, cred, cod == 1 ? "S" : "N"});
        };
        forma(1, "DINHEIRO", "N", "N");
        forma(3, "CHEQUE", "S", "N");
        forma(4, "PIX", "N", "N");
        forma(5, "CREDITO CLIENTE", "N", "S");
        ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (1, 'C', 'RECEITAS')");
        ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (2, 'D', 'DESPESAS')");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (10, 'VENDAS', 1)");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (20, 'FORNECEDORES', 2)");
        ExecutaSQL("Update Config Set CodContaVendas = 10, CxUnicPorUsu = 'N', FecharCxDif = 'N', CompensaCartao = 'N'");
        // Opened last, when the forms, accounts and settings above are already in place.
        tr = AbreTerminal("ANA", kData);
    }

    int tr = 0;

    // Adds one instalment and creates the document on first use. ValFat therefore keeps the first
    // amount: 50 followed by 70 on the same document leaves a header of 50 with two instalments.
    // Without grupo, DocGrupo is stored as NULL.
    static void Receber(const QString& doc, int nprest, double valor, int codCli = 1, const QVariant& grupo = {}) {
        if (!ValorSQL("Select 1 From CtReceb Where CodCli = ? And Documento = ?", {codCli, doc}).isValid())
            ExecutaSQL("Insert into CtReceb (CodCli, Documento, ValFat, DataEmi, CodConta) values (?, ?, ?, ?, 10)", {codCli, doc, valor, kData});
        ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, DataVenc, DocGrupo, ValPagto) values (?, ?, ?, ?, ?, ?, 0)",
                   {codCli, doc, nprest, valor, kData, grupo.isValid() ? grupo : QVariant(QMetaType(QMetaType::QString))});
    }
    // A credit is a receivable with a negative amount: 30 is stored as -30 in both tables. The
    // header is inserted unconditionally, so use a new document name for each call.
    static void Credito(const QString& doc, double valor) {
        ExecutaSQL("Insert into CtReceb (CodCli, Documento, ValFat, DataEmi) values (1, ?, ?, ?)", {doc, -valor, kData});
        ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, DataVenc, Especie, ValPagto) values (1, ?, 1, ?, ?, 'CRÉDITO', 0)",
                   {doc, -valor, kData});
    }
    // The payable counterpart of Receber, fixed to supplier 5 and account 20; an empty especie is
    // stored as NULL.
    static void Pagar(const QString& doc, int nprest, double valor, const QString& especie = {}) {
        if (!ValorSQL("Select 1 From CtPagar Where CodFor = 5 And Documento = ?", {doc}).isValid())
            ExecutaSQL("Insert into CtPagar (CodFor, Documento, ValFat, DataEmi, CodConta) values (5, ?, ?, ?, 20)", {doc, valor, kData});
        ExecutaSQL("Insert into CtItPag (CodFor, Documento, NPrest, ValPrest, DataVenc, Especie, ValPagto) values (5, ?, ?, ?, ?, ?, 0)",
                   {doc, nprest, valor, kData, especie.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(especie)});
    }

    // The hand-over of the receivables dialog for the listed rows whose documents are given.
    static TEntregaMultipla Escolhe(const QStringList& docs, int codCli = 1) {
        TFiltroMultiplo f;
        f.Codigo = codCli;
        TSelecaoContas s(ListaContasReceber(f));
        // Names have the form document/instalment, such as 100/1. A name that matches no listed
        // row is ignored without an error, so the hand-over simply lacks it.
        for (int i = 0; i < s.Tamanho(); ++i)
            if (docs.contains(s.Contas()[i].Documento + "/" + QString::number(s.Contas()[i].NPrest))) s.Alterna(i);
        return s.EntregaReceber(0, kData);
    }

    TRecebimentoMultiplo Recebimento(const TEntregaMultipla& e, QVector<TTender> tenders) const {
        TRecebimentoMultiplo r;
        r.CodTR = tr;
        r.Contas = e.Contas;
        r.Tenders = std::move(tenders);
        r.CodContaUC = 0;
        r.CodContaPC = 10;
        r.Hoje = kData;
        return r;
    }

    // A missing row or a NULL also reads as 0 here and in Conta, so an expected 0 does not prove
    // that the row exists.
    static double Num(const QString& sql, const QVariantList& v = {}) { return ValorSQL(sql, v).toDouble(); }
    static int Conta(const QString& sql, const QVariantList& v = {}) { return ValorSQL(sql, v).toInt(); }

    // Every row of the tables the cashier writes, as text, sorted: compared whole before and after.
    static QMap<QString, QStringList> Fotografia(const QStringList& excluir = {}) {
        QMap<QString, QStringList> r;
        // The names double as map keys and are compared case-sensitively, so excluir must give
        // them in capitals.
        for (const char* t : {"TERRECITENS", "TRITENSFINAL", "TRDESDOBCRED", "CHEQUES", "CHEQUECTREC", "CTRECEB", "CTITREC", "CTPAGAR",
                                 "CTITPAG", "PEDIDOS", "LANCAMENTOSCARTAO", "LANCUC"}) {
            if (excluir.contains(QString::fromLatin1(t))) continue;
            QSqlQuery q = ExecutaSQL("Select * From " + QString(t));
            QStringList linhas;
            while (q.next()) {
                QStringList campos;
                for (int i = 0; i < q.record().count(); ++i) campos << q.value(i).toString();
                linhas << campos.join('|');
            }
            // The query has no Order By, so sorting keeps a mere change in reading order from
            // looking like a change in the data.
            linhas.sort();
            r[t] = linhas;
        }
        return r;
    }
};


}  // namespace orvteste::caixa2
