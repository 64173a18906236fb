/*
 * Lays receipts, credit vouchers and account origin listings as rows and columns of text. The
 * layout routines set the page format, open the print job and place text by an explicit row and
 * column, leaving the job open for the caller. The overloads without a printer parameter run the
 * same layout on a local printer, take its document and abort the job. In the listings a running
 * line and page number are shared between the code and its small lambdas, so the order of prints
 * and line steps decides where text lands. Queries use the connection passed in, and rows are
 * printed in the order the SQL returns them.
 */
#include "finance/registros/ImpressosRegistros.h"

#include "finance/registros/RelatorioAgrupamento.h"
#include "foundation/BiblioBanco.h"
#include "foundation/BiblioEntrada.h"
#include "foundation/BiblioTexto.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/PaginaRD.h"

#include <cmath>
#include <optional>

namespace orv::financeiro {

namespace {

// The receipt's sentence is wrapped to the width the firm's receipt form leaves for it.
constexpr int kLarguraFrase = 86;
// Pages of the origin prints break past this line.
constexpr int kUltimaLinhaOrigem = 60;

// An invalid date, such as one from an empty column, prints as nothing.
QString Data(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
QString Dinheiro(double v) { return FormataFloat(QStringLiteral("#0.00"), v); }
// Pads on the left only. Text longer than the width is not cut, so an oversized amount pushes past
// its column.
QString Direita(const QString& t, int largura) { return t.rightJustified(largura, QLatin1Char(' ')); }

// True when the text starts with P, has exactly one character after it and then "/D": "P1/D"
// matches, while "1/3" does not.
bool Desdobramento(const QString& dup) { return dup.startsWith(QLatin1Char('P')) && dup.mid(2, 2) == QLatin1String("/D"); }

// Asks the database catalogue, where unquoted table names are kept in upper case, so the name must
// be passed that way. No matching row gives an invalid value, hence false.
bool ExisteTabela(const QString& nome, QSqlDatabase db) {
    return ValorSQL(QStringLiteral("Select 1 From Rdb$Relations Where Rdb$Relation_Name = :pNome"), {nome}, db).isValid();
}

// The document pointer must be fetched before the job is aborted; the shared pointer then keeps
// the pages for the caller after the local printer is gone.
std::shared_ptr<TDocumentoTexto> Documento(TImpressoraTexto& rdp) {
    auto doc = rdp.Documento();
    rdp.Aborta();
    return doc;
}

// The closing lines of both receipts: place and date, the signature line and the firm's name.
void Assinatura(TImpressoraTexto& rdp, int linha, const TDadosEmpresa& e, const QDate& hoje) {
    // Right-justified to 80 characters from column 5, so the text ends at column 84; the firm's
    // name below is set the same way and ends under it.
    rdp.Imprime(linha, 5, Direita(e.Cidade + QStringLiteral(", ") + DataPorExtenso(hoje), 80));
    // 39 blanks and 57 underscores make 96 characters, the full width of the receipt page.
    rdp.Imprime(linha + 4, 1, QString(39, QLatin1Char(' ')) + QString(57, QLatin1Char('_')));
    rdp.Imprime(linha + 5, 5, Direita(e.NomeFantasia, 80));
}

}  // namespace

TConfigImpressao ConfigRecibo() {
    TConfigImpressao c;
    // The longest receipt needs all 33 lines: eight lines of sentence put the signature block at
    // 28, and its last text falls five lines lower, on 33.
    c.TamanhoQteLinhas = 33;
    c.TamanhoQteColunas = 96;
    c.FonteTamanhoPadrao = TFonteTamanho::S12cpp;
    c.TitulodoRelatorio = QStringLiteral("Recibo");
    return c;
}

TConfigImpressao ConfigOrigem() {
    TConfigImpressao c;
    c.TamanhoQteLinhas = 66;
    c.TamanhoQteColunas = 100;
    c.FonteTamanhoPadrao = TFonteTamanho::S12cpp;
    c.TitulodoRelatorio = QStringLiteral("Origem");
    return c;
}

// The left join keeps the trade name when the city code has no match. Without a settings row both
// fields stay empty and the prints go on with blanks.
TDadosEmpresa LeDadosEmpresa(QSqlDatabase db) {
    TDadosEmpresa e;
    TLeituraSQL l(QStringLiteral("Select First 1 C.NomeFantasia, CE.DescCidade From Config C "
                                 "Left Join Cidades CE on CE.CodCidade = C.CodCidade"),
                  QVariantList{}, db);
    if (l.Proxima()) {
        e.NomeFantasia = l.Texto(0).trimmed();
        e.Cidade = l.Texto(1).trimmed();
    }
    return e;
}

// The job is left open on return, in both branches. Nothing is read from the database here; the
// amounts, names and dates are printed as the caller filled them in.
void MontaRecibo(TImpressoraTexto& rdp, const TDadosRecibo& d, const TDadosEmpresa& e, const QDate& hoje) {
    rdp.Config = ConfigRecibo();
    rdp.Abre();
    // Zero falls to the credit voucher together with the negative values.
    if (d.ValPrest > 0) {
        rdp.Imprime(2, 40, QStringLiteral("RECIBO DE PAGAMENTO"));
        rdp.Imprime(4, 5, QStringLiteral("Documento : ") + d.Documento);
        rdp.Imprime(5, 5, QStringLiteral("Emissão : ") + Data(d.DataEmi));
        rdp.Imprime(6, 5, QStringLiteral("Vencimento : ") + Data(d.DataVenc));
        // Label and padding add up to 26 characters in each of these four lines (11+15, 13+13,
        // 13+13, 10+16), so the amounts all end at column 30. Changing a label means changing its
        // width too.
        rdp.Imprime(7, 5, QStringLiteral("Valor : R$ ") + Direita(Dinheiro(d.ValPrest), 15));
        rdp.Imprime(8, 5, QStringLiteral("Desconto: R$ ") + Direita(Dinheiro(d.Desconto), 13));
        rdp.Imprime(9, 5, QStringLiteral("Acrescimo:R$ ") + Direita(Dinheiro(d.Acrescimo), 13));
        // The total is the paid value as received; it is not worked out from the three amounts
        // above it.
        rdp.Imprime(10, 5, QStringLiteral("Total: R$ ") + Direita(Dinheiro(d.ValPagto), 16));
        // The same paid value goes in twice, in figures and in words, with singular and plural
        // names for the currency and the cents.
        const QString frase = QStringLiteral("Recebemos de ") + d.NomeCli.trimmed() + QStringLiteral(" a importância de R$ ") +
                              Dinheiro(d.ValPagto) + QStringLiteral(" (") +
                              ValorPorExtenso(d.ValPagto, QStringLiteral("REAIS"), QStringLiteral("REAL"),
                                              QStringLiteral("CENTAVOS"), QStringLiteral("CENTAVO")) +
                              QStringLiteral(") referente ao pagamento do documento acima descrito.");
        // At 86 characters from column 5 a wrapped line ends at column 90 at the latest, inside
        // the 96 of the page.
        QStringList linhas;
        QuebraTexto(frase, QLatin1Char(' '), kLarguraFrase, linhas);
        // The page has room for eight lines of sentence before the signature runs off it.
        while (linhas.size() > 8) linhas.removeLast();
        for (int i = 0; i < linhas.size(); ++i) rdp.Imprime(15 + i, 5, linhas.at(i));
        // The signature moves with the sentence: two lines put the place and date on 22 and the
        // firm's name on 27.
        Assinatura(rdp, int(linhas.size()) + 20, e, hoje);
    } else {
        rdp.Imprime(3, 1, CentralizaTexto(QStringLiteral("COMPROVANTE DE DIREITO A CREDITO"), 96));
        rdp.Imprime(6, 5, QStringLiteral("Cliente: ") + d.NomeCli.trimmed());
        rdp.Imprime(7, 5, QStringLiteral("Documento : ") + d.Documento);
        rdp.Imprime(8, 5, QStringLiteral("Emissão : ") + Data(d.DataEmi));
        // The voucher shows the credit without its sign: an instalment of -50 prints as 50.00.
        rdp.Imprime(9, 5, QStringLiteral("Valor : R$ ") + Dinheiro(std::abs(d.ValPrest)));
        rdp.Imprime(10, 5, d.Observacao);
        // Equal dates mean there is no separate expiry to announce, so the validity line is left
        // out.
        if (d.DataVenc != d.DataEmi)
            rdp.ImprimeEstilo(15, 5, QStringLiteral("VALIDADE DO CREDITO: ") + Data(d.DataVenc), Snegrito);
        Assinatura(rdp, 20, e, hoje);
    }
}

std::shared_ptr<TDocumentoTexto> MontaRecibo(const TDadosRecibo& d, const TDadosEmpresa& e, const QDate& hoje) {
    TImpressoraTexto rdp;
    MontaRecibo(rdp, d, e, hoje);
    return Documento(rdp);
}

// Runs in stages that feed each other. The listed rows give the total and the set of order
// numbers; the document's own instalments give the discount, surcharge and net value and are kept
// for the due dates section; the order numbers then drive the search for returns. Firm and
// settings are read before the job is opened.
void MontaOrigemReceber(TImpressoraTexto& rdp, int codCli, const QString& nomeCli, const QString& documento, bool grupo,
                        QSqlDatabase db) {
    const TDadosEmpresa e = LeDadosEmpresa(db);
    bool docFiscal = false, devolucoes = false;
    {
        // Both options need exactly "S"; another value, or no settings row, leaves them off.
        TLeituraSQL c(QStringLiteral("Select First 1 MostrarDocFiscAgrupamento, MostrarDevAgrupamento From Config"), QVariantList{}, db);
        if (c.Proxima()) {
            docFiscal = c.Texto(0) == QLatin1String("S");
            devolucoes = c.Texto(1) == QLatin1String("S");
        }
    }
    const QString titulo = QStringLiteral("RELACAO DE CONTAS A RECEBER AGRUPADAS - DOC. ") + documento;
    rdp.Config = ConfigOrigem();
    rdp.Abre();
    int linha = 1, pagina = 1;
    // Leaves the line counter on the row of column titles, which is why the row loop steps down
    // before it prints. The customer line appears on the first page only.
    auto cabecalho = [&](bool primeira) {
        CabecalhoRD(rdp, titulo, linha, pagina);
        ImprimeLinhaRD(rdp, linha, 1, 1, CentralizaTexto(e.NomeFantasia, 100));
        if (primeira) ImprimeLinhaRD(rdp, linha, 1, 1, QStringLiteral("CLIENTE : %1 - %2").arg(codCli).arg(nomeCli.trimmed()));
        rdp.Imprime(linha, 1, QStringLiteral("Documento"));
        rdp.Imprime(linha, 15, QStringLiteral("Duplicata"));
        rdp.Imprime(linha, 30, QStringLiteral("Emissão"));
        rdp.Imprime(linha, 42, QStringLiteral("Vlr.Prestacao"));
        rdp.Imprime(linha, 57, QStringLiteral("Vencimento"));
        rdp.Imprime(linha, 68, QStringLiteral("Origem"));
        if (docFiscal) rdp.Imprime(linha, 77, QStringLiteral("Doc. Fiscal"));
    };
    // Lines that would run off the page continue on the next one.
    auto proxima = [&] {
        ++linha;
        if (linha > rdp.TamanhoQteLinhas() - 2) {
            rdp.NovaPagina();
            ++pagina;
            linha = 1;
        }
    };
    cabecalho(true);

    // For a group the filter is on the group reference stored in each instalment, so the rows come
    // from the documents it gathered; otherwise it is on the document itself. The values are bound
    // in the order of the placeholders.
    TLeituraSQL q(QStringLiteral("Select c.Documento, c.Duplicata, a.DataEmi, c.DataVenc, c.ValPrest, c.PedOrigem, c.DocGrupo "
                                 "From CtReceb a Inner Join CtItRec c On c.CodCli = a.CodCli And c.Documento = a.Documento "
                                 "Where a.CodCli = :pCodCli And ") +
                      (grupo ? QStringLiteral("c.DocGrupo = :pDoc ") : QStringLiteral("a.Documento = :pDoc ")) +
                      QStringLiteral("Order by a.DataEmi, c.Documento, c.NPrest"),
                  QVariantList{codCli, documento}, db);
    double total = 0;
    QVariantList pedidos;
    while (q.Proxima()) {
        if (linha > kUltimaLinhaOrigem) {
            rdp.NovaPagina();
            ++pagina;
            linha = 1;
            cabecalho(false);
        }
        ++linha;
        const QString doc = q.Texto(0).trimmed();
        // A numeric document is taken as a sales order number: it can show a fiscal document and
        // its returns are looked up later. It also prints as an absolute value, so only a
        // non-numeric document of this group keeps its sign: rows of 100 and -30 then total 70.
        const bool numerico = ValidaNumero(doc);
        // A credit gathered into the group keeps its sign and lowers the total.
        const double valor = (numerico || !grupo || q.Texto(6).trimmed() != documento) ? std::abs(q.Real(4)) : q.Real(4);
        rdp.Imprime(linha, 1, doc);
        rdp.Imprime(linha, 15, q.Texto(1));
        rdp.Imprime(linha, 30, Data(q.Data(2)));
        rdp.Imprime(linha, 45, FormataAlinhado(QStringLiteral("######0.00"), valor));
        rdp.Imprime(linha, 57, Data(q.Data(3)));
        // Rows without a positive origin order leave this column blank.
        if (q.Inteiro64(5) > 0) rdp.Imprime(linha, 68, QStringLiteral("PV %1").arg(q.Inteiro64(5)));
        if (docFiscal && numerico) rdp.Imprime(linha, 77, DocumentoFiscalPedido(codCli, doc.toLongLong(), db));
        total += valor;
        // An order with several instalments appears in several rows but is kept once; a repeat
        // would count its returns twice.
        if (numerico && !pedidos.contains(doc.toLongLong())) pedidos << doc.toLongLong();
    }
    linha += 2;
    if (linha > rdp.TamanhoQteLinhas() - 2) {
        rdp.NovaPagina();
        ++pagina;
        linha = 1;
    }
    rdp.Imprime(linha, 1, QStringLiteral("Total"));
    rdp.Imprime(linha, 45, FormataAlinhado(QStringLiteral("######0.00"), total));

    struct TVenc {
        QDate Data;
        double Aberto = 0, Pago = 0;
        bool Desdobramento = false;
    };
    QVector<TVenc> vencimentos;
    double descontos = 0, acrescimos = 0, abertos = 0;
    // These are the instalments stored under the document's own number, not the ones it gathered.
    TLeituraSQL g(QStringLiteral("Select DataVenc, ValPrest, Acrescimo, Desconto, ValPagto, Duplicata From CtItRec "
                                 "Where CodCli = :pCodCli And Documento = :pDoc Order by NPrest"),
                  QVariantList{codCli, documento}, db);
    while (g.Proxima()) {
        // The open value is instalment plus surcharge minus discount: 100 + 5 - 2 gives 103. The
        // paid value is kept beside it and is not subtracted.
        TVenc v{g.Data(0), g.Real(1) + g.Real(2) - g.Real(3), g.Real(4), Desdobramento(g.Texto(5))};
        // Rows marked as a split stay out of the three sums but are still listed, with their mark,
        // among the due dates.
        if (!v.Desdobramento) {
            descontos += g.Real(3);
            acrescimos += g.Real(2);
            abertos += v.Aberto;
        }
        vencimentos << v;
    }
    proxima();
    // Label and padding make 54 characters in this line and in the two that follow (12+42, 12+42,
    // 26+28), so the three amounts end in the same column.
    rdp.Imprime(linha, 1, QStringLiteral("Desconto    ") + Direita(Dinheiro(descontos), 42));
    proxima();
    rdp.Imprime(linha, 1, QStringLiteral("Acréscimo   ") + Direita(Dinheiro(acrescimos), 42));
    proxima();
    rdp.Imprime(linha, 1, QStringLiteral("Total líquido agrupamento ") + Direita(Dinheiro(abertos), 28));

    struct TDev {
        qint64 CodPed;
        QDate Data;
        double Valor;
    };
    QVector<TDev> devs;
    double totalDev = 0;
    // The table is looked up first because selecting from one the database does not have would
    // fail.
    if (!pedidos.isEmpty() && ExisteTabela(QStringLiteral("DEVOLUCOES"), db)) {
        for (const QVariant& p : pedidos) {
            // Quantity times price less the percentage discount: 2 at 50.00 with 10% gives 90.00.
            // A null discount counts as zero; without that the whole product would be null.
            TLeituraSQL r(QStringLiteral("Select CodPed, DataDev, Qtd * PreVenda * (1 - (Coalesce(Desconto, 0) / 100)) "
                                         "From Devolucoes Where CodPed = :pPed Order by DataDev"),
                          QVariantList{p}, db);
            while (r.Proxima()) {
                devs.push_back({r.Inteiro64(0), r.Data(1), r.Real(2)});
                totalDev += r.Real(2);
            }
        }
    }

    for (int i = 0; i < 7; ++i) proxima();
    rdp.Imprime(linha, 1, QStringLiteral("VENCIMENTOS DO AGRUPAMENTO"));
    proxima();
    rdp.Imprime(linha, 1, QStringLiteral("Data           Vlr.Parcela        Vlr.Pago"));
    for (const TVenc& v : vencimentos) {
        proxima();
        // A ten-character date and two masks of 16 characters fill columns 1 to 42, under the
        // titles above and clear of the mark at column 45.
        rdp.Imprime(linha, 1, Data(v.Data) + FormataAlinhado(QStringLiteral("############0.00"), v.Aberto) +
                                  FormataAlinhado(QStringLiteral("############0.00"), v.Pago));
        // After the paid value, which a mark placed inside the line would hide.
        if (v.Desdobramento) rdp.Imprime(linha, 45, QStringLiteral("(DESDOBRAMENTO)"));
    }
    // The section needs both the setting and at least one return found.
    if (devolucoes && !devs.isEmpty()) {
        for (int i = 0; i < 3; ++i) proxima();
        rdp.Imprime(linha, 1, QStringLiteral("DETALHAMENTO DAS DEVOLUCOES"));
        proxima();
        rdp.Imprime(linha, 1, QStringLiteral("Nº PEDIDO   DATA DEV.         VALOR"));
        for (const TDev& d : devs) {
            proxima();
            rdp.Imprime(linha, 1, QString::number(d.CodPed));
            rdp.Imprime(linha, 13, Data(d.Data));
            rdp.Imprime(linha, 25, FormataAlinhado(QStringLiteral("#######0.00"), d.Valor));
        }
        proxima();
        rdp.Imprime(linha, 26, QStringLiteral("___________"));
        proxima();
        // The 21 characters of the label and the 14 of the mask end at column 35, the same column
        // where the values above end.
        rdp.Imprime(linha, 1, QStringLiteral("TOTAL DAS DEVOLUCOES ") + FormataAlinhado(QStringLiteral("##########0.00"), totalDev));
    }
}

std::shared_ptr<TDocumentoTexto> MontaOrigemReceber(int codCli, const QString& nomeCli, const QString& documento, bool grupo,
                                                    QSqlDatabase db) {
    TImpressoraTexto rdp;
    MontaOrigemReceber(rdp, codCli, nomeCli, documento, grupo, db);
    return Documento(rdp);
}

// The payables listing adds the stored values with their sign, and shows neither fiscal documents
// nor returns. Pages broken inside the row loop repeat the title and column names, but the
// supplier line is printed just once.
void MontaOrigemPagar(TImpressoraTexto& rdp, int codFor, const QString& nomeFor, const QString& documento, QSqlDatabase db) {
    const QString titulo = QStringLiteral("RELACAO DE CONTAS A PAGAR AGRUPADAS - DOC. ") + documento;
    rdp.Config = ConfigOrigem();
    rdp.Abre();
    int linha = 1, pagina = 1;
    auto titulos = [&] {
        rdp.Imprime(linha, 1, QStringLiteral("Documento"));
        rdp.Imprime(linha, 15, QStringLiteral("Duplicata"));
        rdp.Imprime(linha, 30, QStringLiteral("Emissão"));
        rdp.Imprime(linha, 42, QStringLiteral("Vlr.Prestacao"));
        rdp.Imprime(linha, 57, QStringLiteral("Vencimento"));
    };
    auto proxima = [&] {
        ++linha;
        if (linha > rdp.TamanhoQteLinhas() - 2) {
            rdp.NovaPagina();
            ++pagina;
            linha = 1;
        }
    };
    CabecalhoRD(rdp, titulo, linha, pagina);
    ImprimeLinhaRD(rdp, linha, 1, 1, QStringLiteral("FORNECEDOR : %1 - %2").arg(codFor).arg(nomeFor.trimmed()));
    titulos();
    // Selects by the group reference, so these are the instalments the group replaced; the query
    // further down reads the group's own by document number.
    TLeituraSQL q(QStringLiteral("Select I.Documento, I.Duplicata, P.DataEmi, I.ValPrest, I.DataVenc From CtItPag I "
                                 "Inner Join CtPagar P On P.CodFor = I.CodFor And P.Documento = I.Documento "
                                 "Where I.DocGrupo = :pDoc And I.CodFor = :pCodFor Order by P.DataEmi, I.Documento, I.NPrest"),
                  QVariantList{documento, codFor}, db);
    double total = 0;
    while (q.Proxima()) {
        if (linha > kUltimaLinhaOrigem) {
            rdp.NovaPagina();
            ++pagina;
            linha = 1;
            CabecalhoRD(rdp, titulo, linha, pagina);
            titulos();
        }
        ++linha;
        rdp.Imprime(linha, 1, q.Texto(0).trimmed());
        rdp.Imprime(linha, 15, q.Texto(1));
        rdp.Imprime(linha, 30, Data(q.Data(2)));
        rdp.Imprime(linha, 45, FormataAlinhado(QStringLiteral("######0.00"), q.Real(3)));
        rdp.Imprime(linha, 57, Data(q.Data(4)));
        total += q.Real(3);
    }
    proxima();
    proxima();
    rdp.Imprime(linha, 1, QStringLiteral("Total"));
    rdp.Imprime(linha, 45, FormataAlinhado(QStringLiteral("######0.00"), total));
    proxima();
    proxima();
    rdp.Imprime(linha, 1, QStringLiteral("VENCIMENTOS DO AGRUPAMENTO"));
    TLeituraSQL g(QStringLiteral("Select DataVenc, ValPrest From CtItPag "
                                 "Where CodFor = :pCodFor And Documento = :pDoc Order by NPrest"),
                  QVariantList{codFor, documento}, db);
    while (g.Proxima()) {
        proxima();
        // Shows the plain instalment value, after two blanks and without column alignment.
        rdp.Imprime(linha, 1, Data(g.Data(0)) + QStringLiteral("  ") + Dinheiro(g.Real(1)));
    }
}

std::shared_ptr<TDocumentoTexto> MontaOrigemPagar(int codFor, const QString& nomeFor, const QString& documento,
                                                  QSqlDatabase db) {
    TImpressoraTexto rdp;
    MontaOrigemPagar(rdp, codFor, nomeFor, documento, db);
    return Documento(rdp);
}

}  // namespace orv::financeiro

namespace orv::financeiro {

// With no settings row the result is 0, the same as the grouping layout.
int TipoOrigem(QSqlDatabase db) {
    TLeituraSQL c(QStringLiteral("Select First 1 TpOrigem From Config"), QVariantList{}, db);
    return c.Proxima() ? c.Inteiro(0) : 0;
}

// The instalments are loaded into memory first, then each gets a page of its own with a heading
// and its rows in two halves. On true the job is open and the caller must close or abort it.
bool MontaOrigemParcelas(TImpressoraTexto& rdp, int codCli, const QString& nomeCli, const QString& documento, QSqlDatabase db) {
    // Holds one instalment together with the customer's address, which the join repeats on each
    // row.
    struct TParcela {
        QString Duplicata, DocGrupo;
        QDate DataVenc;
        double ValPrest = 0, ValFat = 0, Acrescimo = 0;
        QString End, NumEnd, Bairro, Cep, UF;
        // Empty when the customer has no city code, which is different from a code of zero; the
        // city then prints blank without a query.
        std::optional<int> CodCidade;
    };
    QVector<TParcela> parcelas;
    {
        TLeituraSQL q(QStringLiteral("Select c.Duplicata, c.DataVenc, c.ValPrest, c.DocGrupo, a.ValFat, c.Acrescimo, "
                                     "b.EndCli, b.NumEndCli, b.BairroCli, b.CepCli, b.CodUF, b.CodCidade "
                                     "From CtReceb a Inner Join Clientes b On b.CodCli = a.CodCli "
                                     "Inner Join CtItRec c On c.CodCli = a.CodCli And c.Documento = a.Documento "
                                     "Where a.CodCli = :pCodCli And a.Documento = :pDoc Order by c.DataVenc, c.NPrest"),
                      QVariantList{codCli, documento}, db);
        while (q.Proxima()) {
            TParcela p;
            p.Duplicata = q.Texto(0).trimmed();
            p.DataVenc = q.Data(1);
            p.ValPrest = q.Real(2);
            p.DocGrupo = q.Texto(3).trimmed();
            p.ValFat = q.Real(4);
            p.Acrescimo = q.Real(5);
            p.End = q.Texto(6).trimmed();
            p.NumEnd = q.Texto(7).trimmed();
            p.Bairro = q.Texto(8).trimmed();
            p.Cep = q.Texto(9).trimmed();
            p.UF = q.Texto(10).trimmed();
            if (!q.Nulo(11)) p.CodCidade = q.Inteiro(11);
            parcelas << p;
        }
    }
    // Must come before the job is opened: callers rely on false meaning there is nothing to close.
    if (parcelas.isEmpty()) return false;

    const TDadosEmpresa e = LeDadosEmpresa(db);
    const QString titulo = QStringLiteral("RELACAO DE CONTAS A RECEBER AGRUPADAS - DOC. ") + documento;
    // Sums the surcharge over all the document's instalments, since the heading adds it to the
    // document's value: 300 with surcharges of 5 and 5 shows 310.00. A null sum becomes zero.
    const double acrescimos = ValorSQL(QStringLiteral("Select Sum(Acrescimo) From CtItRec Where CodCli = :pCodCli And Documento = :pDoc"),
                                       {codCli, documento}, db)
                                  .toDouble();
    rdp.Config = ConfigOrigem();
    rdp.Abre();
    int linha = 1, pagina = 1;
    bool primeira = true;
    for (const TParcela& p : parcelas) {
        const QString cidade =
            p.CodCidade ? ValorSQL(QStringLiteral("Select DescCidade From Cidades Where CodCidade = :pCodCidade"), {*p.CodCidade}, db)
                              .toString()
                              .trimmed()
                        : QString();
        // Captures the current instalment and its city, so a page started by overflow repeats the
        // heading of the same instalment.
        auto cabecalho = [&] {
            CabecalhoRD(rdp, titulo, linha, pagina);
            ImprimeLinhaRD(rdp, linha, 1, 1, CentralizaTexto(e.NomeFantasia, 100));
            ImprimeLinhaRD(rdp, linha, 1, 1, QStringLiteral("CLIENTE : %1 - %2").arg(codCli).arg(nomeCli.trimmed()));
            ImprimeLinhaRD(rdp, linha, 1, 1, QStringLiteral("ENDERECO : ") + p.End + QStringLiteral(" - ") + p.NumEnd);
            ImprimeLinhaRD(rdp, linha, 1, 1, QStringLiteral("BAIRRO : ") + p.Bairro + QStringLiteral("   CEP: ") + p.Cep);
            ImprimeLinhaRD(rdp, linha, 1, 1, QStringLiteral("CIDADE : ") + cidade + QStringLiteral("   ESTADO: ") + p.UF);
            ++linha;
            ImprimeLinhaRD(rdp, linha, 1, 1,
                           QStringLiteral("DOCUMENTO : ") + documento + QStringLiteral("   VALOR: ") +
                               FormataFloat(QStringLiteral("####0.00"), p.ValFat + acrescimos));
            ImprimeLinhaRD(rdp, linha, 1, 1,
                           QStringLiteral("PARCELA   : ") + p.Duplicata + QStringLiteral("   VENCIMENTO: ") + Data(p.DataVenc) +
                               QStringLiteral("   VALOR: ") + FormataFloat(QStringLiteral("####0.00"), p.ValPrest + p.Acrescimo));
            ++linha;
            // Two sets of four columns; the second set starts at 55. The row loop prints at
            // offsets 0, 14, 26 and 36 from 1 or 55, which gives these same positions, so both
            // must change together.
            const int colunas[] = {1, 15, 27, 37, 55, 69, 81, 91};
            const QString titulos[] = {QStringLiteral("Documento"), QStringLiteral("Emissão"), QStringLiteral("   Valor"),
                                       QStringLiteral("Doc. Fiscal")};
            for (int i = 0; i < 8; ++i) rdp.Imprime(linha, colunas[i], titulos[i % 4]);
        };
        // The first instalment uses the page the job opened with; breaking there too would leave a
        // page in front of it. Page numbers run on across instalments.
        if (!primeira) {
            rdp.NovaPagina();
            ++pagina;
            linha = 1;
        }
        primeira = false;
        cabecalho();
        // The literal "GRUPO" in the instalment's group field marks it as belonging to a group
        // document, and that decides which rows the page lists.
        const bool grupo = p.DocGrupo == QLatin1String("GRUPO");
        // The group filter names the document under two placeholders, so its value is bound twice;
        // the ordinary filter takes it once. The lists must match the SQL chosen.
        TLeituraSQL q(QStringLiteral("Select c.Documento, c.Duplicata, a.DataEmi, c.ValPrest "
                                     "From CtReceb a Inner Join CtItRec c On c.CodCli = a.CodCli And c.Documento = a.Documento "
                                     "Where a.CodCli = :pCodCli And ") +
                          (grupo ? QStringLiteral("(c.DocGrupo = :pDoc Or c.DocGrupoPvOrigem = :pDoc2) ")
                                 : QStringLiteral("a.Documento = :pDoc ")) +
                          QStringLiteral("Order by a.DataEmi, c.Documento, c.NPrest"),
                      grupo ? QVariantList{codCli, documento, documento} : QVariantList{codCli, documento}, db);
        int n = 0;
        while (q.Proxima()) {
            // Even positions print on the left and odd ones on the right: three rows take two
            // lines, the third alone on the left.
            const bool segunda = n++ % 2 == 1;
            if (!segunda) {
                // Checked only for a left-hand entry, so both entries of a line stay on the same
                // page.
                if (linha > kUltimaLinhaOrigem) {
                    rdp.NovaPagina();
                    ++pagina;
                    linha = 1;
                    cabecalho();
                }
                ++linha;
            }
            const int col = segunda ? 55 : 1;
            const QString doc = q.Texto(0).trimmed();
            const QString dup = q.Texto(1).trimmed();
            // The duplicata number identifies the row; the document number stands in when it is
            // blank.
            rdp.Imprime(linha, col, dup.isEmpty() ? doc : dup);
            rdp.Imprime(linha, col + 14, Data(q.Data(2)));
            // Printed without its sign, and no total is kept for this layout.
            rdp.Imprime(linha, col + 26, FormataAlinhado(QStringLiteral("####0.00"), std::abs(q.Real(3))));
            if (ValidaNumero(doc)) rdp.Imprime(linha, col + 36, DocumentoFiscalPedido(codCli, doc.toLongLong(), db));
        }
    }
    return true;
}

std::shared_ptr<TDocumentoTexto> MontaOrigemParcelas(int codCli, const QString& nomeCli, const QString& documento,
                                                     QSqlDatabase db) {
    TImpressoraTexto rdp;
    // On false the job was never opened, so there is no document to take and the result is null.
    if (!MontaOrigemParcelas(rdp, codCli, nomeCli, documento, db)) return nullptr;
    return Documento(rdp);
}

}  // namespace orv::financeiro
