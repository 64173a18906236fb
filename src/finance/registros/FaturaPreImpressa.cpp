/*
 * Lays out one receivable instalment on fixed-position text forms: duplicata, título executivo,
 * the boleto forms and the promissory note. MontaFatura is the way in: it refuses what cannot be
 * issued, reads the data, sets the page Config, opens the printer and hands over to one layout
 * function, which prints by line and column. LeConfigFatura supplies the issuer's data and the
 * texts InstrucoesIniciais turns into boleto instructions, whose end marks give way to the bank
 * and the daily interest only at printing. The promissory note takes due date and amount from the
 * register's state; the other forms read the instalment from the database again.
 */
#include "finance/registros/FaturaPreImpressa.h"

#include "foundation/BiblioTexto.h"
#include "foundation/Dialogos.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"

#include <algorithm>

namespace orv::financeiro {

namespace {

// Instrucao2Impressa and Instrucao3Impressa cut these two marks off by length, not by searching
// for them, so a mark has to be the last thing on its line, and changing its text changes how much
// is cut.
const QString kMarcaBanco = QStringLiteral("<NOME DO BANCO>");
const QString kMarcaAcrescimo = QStringLiteral(" <VALOR ACRESCIMO AO DIA>");
// The blanks are the digit places: 14 for a CNPJ, 11 for a CPF.
const QString kMascaraCnpj = QStringLiteral("  .   .   /    -  ");
const QString kMascaraCpf = QStringLiteral("   .   .   -  ");

QString Data(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
QString Valor(double v) { return FormataFloat(QStringLiteral("#####0.00"), v); }
// A count below zero gives an empty string.
QString Repete(QChar c, int n) { return QString(std::max(0, n), c); }

// The half sheets and the boletos print the payer the same way.
QString EnderecoSacado(const TSacadoFatura& s) {
    // The number is unset only when the database holds a null (see LeSacadoFatura), and the comma
    // goes with it.
    return s.EndCli + (s.NumEndCli ? QStringLiteral(", ") + *s.NumEndCli : QString());
}

// The firm's block of the half sheets: name, street and district, city and state, telephone.
QStringList LinhasEmitente(const TConfigFatura& cfg) {
    // Both half sheets rely on these being four lines: they fill 3 to 6 of the duplicata and 7 to
    // 10 of the título executivo, with a single free line before the next fixed block.
    return {cfg.Empresa, cfg.EnderecoEmp + QLatin1Char(' ') + cfg.BairroEmp, cfg.CidadeEmp + QLatin1Char(' ') + cfg.EstadoEmp,
            cfg.TelEmp};
}

// Customer, amount in words and its continuation, from line `linha` (left after the last one).
void BlocoSacado(TImpressoraTexto& rdp, int& linha, const TSacadoFatura& s) {
    // The customer's name is filled in by the last arg, so a "%1" inside a name is printed as it
    // stands. CNPJ and CPF are joined without a gap, the empty one adding nothing.
    const QStringList l{
        QStringLiteral("NOME DO SACADO : %1 - %2").arg(s.CodCli).arg(s.NomeCli),
        QStringLiteral("ENDERECO.......: ") + EnderecoSacado(s) + QLatin1Char(' ') + s.BairroCli,
        QStringLiteral("CIDADE.........: ") + s.DescCidade + QStringLiteral(" CEP..: ") + s.CepCli +
            QStringLiteral(" ESTADO..: ") + s.CodUF,
        QStringLiteral("CNPJ/CPF.......: ") + s.CnpjCli.trimmed() + s.CpfCli.trimmed(),
        QStringLiteral("INSC.ESTADUAL..: ") + s.IeCli,
    };
    for (const QString& t : l) rdp.Imprime(linha++, 1, t);
    ++linha;
    // These are two lines whatever the amount, so the whole block takes eight: five of customer
    // data, one blank, two of amount.
    for (const QString& t : LinhasExtensoFatura(s.Valor)) rdp.Imprime(linha++, 1, t);
}

// Empty texts take no line, so what follows moves up when there are fewer than three lines of
// orders.
void ImprimePedidos(TImpressoraTexto& rdp, int& linha, const QStringList& pedidos) {
    for (const QString& t : pedidos)
        if (!t.isEmpty()) rdp.Imprime(linha++, 1, t);
}

void MontaDuplicata(TImpressoraTexto& rdp, const TSacadoFatura& s, const TConfigFatura& cfg, const QStringList& pedidos) {
    int linha = 3;
    for (const QString& t : LinhasEmitente(cfg)) rdp.Imprime(linha++, 1, t);
    linha = 8;
    rdp.Imprime(linha++, 1, QStringLiteral("DUPLICATA  : ") + s.Duplicata);
    rdp.Imprime(linha++, 1, QStringLiteral("EMISSAO    : ") + Data(s.DataEmi));
    rdp.Imprime(linha++, 1, QStringLiteral("VENCIMENTO : ") + Data(s.DataVenc));
    rdp.Imprime(linha++, 1, QStringLiteral("VALOR      : ") + Valor(s.Valor));
    rdp.Imprime(linha++, 1, QStringLiteral("LOCAL PAG. : ") + s.DesLocalPag);
    linha = 14;
    ImprimePedidos(rdp, linha, pedidos);
    ++linha;
    BlocoSacado(rdp, linha, s);
    ++linha;
    rdp.Imprime(linha++, 1, QStringLiteral("Reconheco(emos) a exatidão desta DUPLICATA DE VENDA MERCANTIL na importância  acima,  que"));
    rdp.Imprime(linha++, 1, QStringLiteral("Pagarei(emos) ao emitente desta, ou a sua ordem na praça e vencimento acima indicados."));
    linha += 2;
    rdp.Imprime(linha, 1, Repete(QLatin1Char(' '), 39) + Repete(QLatin1Char('_'), 47));
}

// This form has no line to spare. With three order lines (12 to 14) the customer starts at 16, the
// amount in words at 22, the declaration at 25, the acceptance at 29 and its signature at 30, and
// the witnesses' signatures land on 33, the last line of ConfigMeiaFolha. A line added anywhere
// from the orders down pushes them off the page.
void MontaTituloExecutivo(TImpressoraTexto& rdp, const TSacadoFatura& s, const TConfigFatura& cfg, const QStringList& pedidos) {
    int linha = 1;
    rdp.Imprime(linha++, 1, QStringLiteral("TITULO     : ") + s.Duplicata);
    rdp.Imprime(linha++, 1, QStringLiteral("EMISSAO    : ") + Data(s.DataEmi));
    rdp.Imprime(linha++, 1, QStringLiteral("VENCIMENTO : ") + Data(s.DataVenc));
    rdp.Imprime(linha++, 1, QStringLiteral("VALOR      : ") + Valor(s.Valor) + QStringLiteral("       LOCAL PAG. : ") + s.DesLocalPag);
    linha = 6;
    rdp.Imprime(linha++, 1, QStringLiteral("EMITENTE"));
    for (const QString& t : LinhasEmitente(cfg)) rdp.Imprime(linha++, 1, t);
    linha = 12;
    ImprimePedidos(rdp, linha, pedidos);
    ++linha;
    BlocoSacado(rdp, linha, s);
    ++linha;
    rdp.Imprime(linha++, 1, QStringLiteral("Declaro que recebi as mercadorias que constam nos pedidos de vendas acima referidos,"));
    rdp.Imprime(linha++, 1, QStringLiteral("sendo que reconheco(emos) a exatidão  deste  TITULO  EXECUTIVO, que pagarei(emos) ao"));
    rdp.Imprime(linha++, 1, QStringLiteral("emitente deste, ou a sua ordem na praça e vencimento acima indicados."));
    ++linha;
    rdp.Imprime(linha++, 1, QStringLiteral("ACEITE DO SACADO:"));
    rdp.Imprime(linha++, 1, Repete(QLatin1Char(' '), 39) + Repete(QLatin1Char('_'), 57));
    ++linha;
    rdp.Imprime(linha++, 1, QStringLiteral("TESTEMUNHAS:"));
    rdp.Imprime(linha, 1, Repete(QLatin1Char(' '), 17) + Repete(QLatin1Char('_'), 33) + Repete(QLatin1Char(' '), 11) +
                              Repete(QLatin1Char('_'), 35));
}

struct TPosicao {
    int Linha = 0, Coluna = 0;   // 0: the form has no such field
};

// Where each boleto form (1 to 6) has its fields.
struct TFormaBoleto {
    TPosicao LocalPag, Vencimento, Duplicata, Cifrao, Valor;
    bool Instrucao4;
};
// One row per form, in position order, each pair being line and column. An empty pair leaves the
// field out, as with the "R$" of forms 4 and 6. The rows with Instrucao4 true must be the ones
// ModeloUsaInstrucao4 names.
const TFormaBoleto kFormasBoleto[6] = {
    {{}, {3, 62}, {7, 13}, {9, 27}, {9, 62}, true},
    {{}, {2, 77}, {7, 23}, {7, 46}, {9, 77}, false},
    {{}, {3, 62}, {7, 13}, {9, 27}, {9, 62}, false},
    {{}, {2, 62}, {7, 13}, {}, {9, 62}, false},
    {{3, 1}, {3, 62}, {7, 13}, {9, 21}, {9, 66}, true},
    {{3, 1}, {3, 62}, {7, 13}, {}, {9, 66}, false},
};

// `posicao` must be a boleto position, since it indexes the table directly; MontaFatura deals with
// the other models before calling. Only the fields in the table move from form to form: the issue
// date, the instructions and the payer have the same lines on all of them.
void MontaBoleto(TImpressoraTexto& rdp, int posicao, const QString& banco, const TSacadoFatura& s,
                 const TInstrucoesBoleto& ins, const TConfigFatura& cfg) {
    const TFormaBoleto& f = kFormasBoleto[posicao - kModeloPrimeiroBoleto];
    auto poe = [&](const TPosicao& p, const QString& t) {
        if (p.Linha > 0) rdp.Imprime(p.Linha, p.Coluna, t);
    };
    poe(f.LocalPag, s.DesLocalPag);
    poe(f.Vencimento, Data(s.DataVenc));
    rdp.Imprime(7, 1, Data(s.DataEmi));
    poe(f.Duplicata, s.Duplicata);
    poe(f.Cifrao, QStringLiteral("R$"));
    poe(f.Valor, Valor(s.Valor));
    rdp.Imprime(14, 1, ins.Linha1);
    rdp.Imprime(15, 1, Instrucao2Impressa(ins.Linha2, posicao, banco));
    rdp.Imprime(16, 1, Instrucao3Impressa(ins.Linha3, s.Valor, cfg.JurosMensal));
    if (f.Instrucao4) rdp.Imprime(17, 1, ins.Linha4);
    rdp.Imprime(21, 3, posicao == 5 ? QStringLiteral("%1 %2").arg(s.CodCli).arg(s.NomeCli) : s.NomeCli);
    rdp.Imprime(22, 3, EnderecoSacado(s) + QLatin1Char(' ') + s.BairroCli + QLatin1Char(' ') + s.DescCidade +
                           QStringLiteral(" - ") + s.CodUF + QLatin1Char(' ') + s.CepCli);
    // The trim removes the four separating blanks when only one of the two numbers is filled.
    rdp.Imprime(23, 3, QStringLiteral("CNPJ/CPF.......: ") + (s.CnpjCli + QStringLiteral("    ") + s.CpfCli).trimmed());
}

struct TClienteNota {
    QString Cpf, Cnpj, End, NumEnd, Compl, Bairro, Cep, Cidade, UF;
};

// CPF and CNPJ are trimmed because MontaFatura and MontaPromissoria test them for emptiness, and a
// column of blanks must count as empty. City and state both come from the city's row, so a
// customer without a city is still found, with those two blank; LeSacadoFatura takes the state
// from the customer instead.
std::optional<TClienteNota> LeClienteNota(int codCli, QSqlDatabase db) {
    TLeituraSQL l(QStringLiteral("Select C.CpfCli, C.CnpjCli, C.EndCli, C.NumEndCli, C.ComplEndCli, C.BairroCli, C.CepCli, "
                                 "CI.DescCidade, CI.UF From Clientes C Left Join Cidades CI On CI.CodCidade = C.CodCidade "
                                 "Where C.CodCli = :pCodCli"),
                  QVariantList{codCli}, db);
    if (!l.Proxima()) return std::nullopt;
    return TClienteNota{l.Texto(0).trimmed(), l.Texto(1).trimmed(), l.Texto(2), l.Texto(3), l.Texto(4),
                        l.Texto(5), l.Texto(6), l.Texto(7), l.Texto(8)};
}

// Expects the printer already open with ConfigPromissoria and a customer with a CNPJ or a CPF. The
// position of everything after the promise depends on how many lines it wraps to: if it takes four
// (9 to 12), the place of payment is on 14, the issuer starts at 16, place and date are on 25 and
// the name under the signature is on 28.
void MontaPromissoria(TImpressoraTexto& rdp, const TEstadoRegistroFatura& e, const TClienteNota& c,
                      const TConfigFatura& cfg, const QDate& hoje, QSqlDatabase db) {
    const int ultima = rdp.TamanhoQteLinhas();
    const double valor = e.Parcela.Valor();
    int linha = 3;
    rdp.Imprime(linha, 3, CompletaTexto(1, 75, QStringLiteral("Vencimento: ") + DataPorExtenso(e.Parcela.DataVenc), QStringLiteral(" ")));
    linha += 3;
    rdp.Imprime(linha, 3, QStringLiteral("N° ") + e.Parcela.Documento);
    rdp.Imprime(linha, 58, CompletaTexto(1, 20, QStringLiteral("R$ ") + FormataFloat(QStringLiteral("#0.00"), valor), QStringLiteral(" ")));
    linha += 3;
    QStringList frase;
    QuebraTexto(QStringLiteral("Aos ") + DataPorExtenso(e.Parcela.DataVenc) +
                    QStringLiteral(" pagarei por esta única via de NOTA PROMISSÓRIA a ") + cfg.Empresa + QStringLiteral(" CPNJ : ") +
                    AplicaMascaraTexto(kMascaraCnpj, cfg.CnpjEmp) + QStringLiteral(", ou à sua ordem, a quantia de ") +
                    ValorPorExtenso(valor, QStringLiteral("REAIS"), QStringLiteral("REAL"), QStringLiteral("CENTAVOS"),
                                    QStringLiteral("CENTAVO")) +
                    QStringLiteral(" em moeda corrente deste país."),
                QLatin1Char(' '), 78, frase);
    frase << QString() << QStringLiteral("Pagável em: ") + cfg.CidadeEmp.trimmed() + QLatin1Char('-') + cfg.EstadoEmp;
    for (const QString& t : frase) rdp.Imprime(linha++, 3, t);
    ++linha;
    // The CNPJ wins when both are registered.
    const QString documento = !c.Cnpj.isEmpty() ? QStringLiteral("CNPJ ") + AplicaMascaraTexto(kMascaraCnpj, c.Cnpj)
                                                : QStringLiteral("CPF ") + AplicaMascaraTexto(kMascaraCpf, c.Cpf);
    // The empty text keeps a blank line between the document and the address.
    const QStringList emitente{QStringLiteral("Emitente:"), e.NomeCli, documento, QString(), QStringLiteral("Endereco:"),
                               QStringList{c.End.trimmed(), c.NumEnd.trimmed(), c.Compl.trimmed(), c.Bairro.trimmed()}.join(QLatin1Char(' '))};
    for (const QString& t : emitente) rdp.Imprime(linha++, 3, t);
    rdp.Imprime(linha, 3, QStringList{c.Cep, c.Cidade.trimmed(), c.UF}.join(QLatin1Char(' ')).trimmed());
    linha += 3;
    const QString local = cfg.CidadeEmp.trimmed() + QLatin1Char('(') + cfg.EstadoEmp + QStringLiteral("), ") + DataPorExtenso(hoje);
    // Centred on the 80 columns of ConfigPromissoria: a text of 30 characters starts at column 25.
    // One too long to centre starts at column 1, never below it.
    rdp.Imprime(linha, std::max(1, (80 - int(local.size())) / 2), local);
    linha += 2;
    rdp.Imprime(linha++, 20, Repete(QLatin1Char('-'), 40));
    const QString nome = e.NomeCli.trimmed();
    rdp.Imprime(linha++, std::max(1, (80 - int(nome.size())) / 2), nome);
    // Only a group document lists the orders it gathered; for an ordinary one the note ends here.
    if (e.Parcela.DocGrupo.trimmed() != QLatin1String("GRUPO")) return;
    ++linha;
    QStringList pvs;
    QuebraTexto(QStringLiteral("Relativo aos PVs ") + DocumentosAgrupados(e.CodCli, e.Documento, db).join(QLatin1Char('-')),
                QLatin1Char('-'), 78, pvs);
    // The note is one page: the orders that do not fit are summed up by the mark at the end.
    for (int i = 0; i < pvs.size() && linha <= ultima; ++i, ++linha) {
        // Cutting at 74 leaves room for the four characters of the mark within the 78 used for
        // wrapping. The mark appears only when lines are really left over, so a list ending
        // exactly on the last line is printed whole.
        const bool corta = linha == ultima && i < pvs.size() - 1;
        rdp.Imprime(linha, 3, corta ? pvs.at(i).left(74) + QStringLiteral(" ...") : pvs.at(i));
    }
}

}  // namespace

// True for an instalment gathered into a group, whose DOCGRUPO holds the group's document number.
// The group's own instalment holds the word "GRUPO" and is not counted, so the group can be issued
// while its members cannot.
bool TParcelaFatura::Agrupada() const {
    const QString g = DocGrupo.trimmed();
    return !g.isEmpty() && g != QLatin1String("GRUPO");
}

// Without a row in Config the defaults of TConfigFatura are returned, not an error. The city is a
// left join so that a firm without one still gets its other settings. The indexes below follow the
// order of the selected columns.
TConfigFatura LeConfigFatura(QSqlDatabase db) {
    TConfigFatura c;
    TLeituraSQL l(QStringLiteral("Select First 1 C.InstrucaoBoleta, C.Instr_Bol3, C.Instr_Bol4, C.BcoPadraoBol, C.Mostra_Instr_Bol2, "
                                 "C.Mostra_Instr_Bol3, C.JurosMensal, C.Empresa, C.CnpjEmp, C.EnderecoEmp, C.BairroEmp, "
                                 "CI.DescCidade, C.EstadoEmp, C.TelEmp From Config C "
                                 "Left Join Cidades CI On CI.CodCidade = C.CodCidade"),
                  QVariantList{}, db);
    if (!l.Proxima()) return c;
    c.InstrucaoBoleta = l.Texto(0);
    c.InstrBol3 = l.Texto(1);
    c.InstrBol4 = l.Texto(2);
    c.BcoPadraoBol = l.Texto(3).trimmed();
    c.MostraInstrBol2 = l.Texto(4) == QLatin1String("S");
    c.MostraInstrBol3 = l.Texto(5) == QLatin1String("S");
    c.JurosMensal = l.Real(6);
    c.Empresa = l.Texto(7);
    c.CnpjEmp = l.Texto(8).trimmed();
    c.EnderecoEmp = l.Texto(9);
    c.BairroEmp = l.Texto(10);
    c.CidadeEmp = l.Texto(11);
    c.EstadoEmp = l.Texto(12);
    c.TelEmp = l.Texto(13);
    return c;
}

QStringList ModelosFatura(QSqlDatabase db) {
    QStringList l;
    TLeituraSQL q(QStringLiteral("Select Banco From BancosBoletos Order By Codigo"), QVariantList{}, db);
    while (q.Proxima()) l << q.Texto(0).trimmed().toUpper();
    return l;
}

// Returns the index in `modelos`, or -1 when no default is set or it is not in the list. Case does
// not matter; `modelos` is expected already trimmed, as ModelosFatura returns it.
int PosicaoModeloPadrao(const QStringList& modelos, const QString& bcoPadrao) {
    const QString p = bcoPadrao.trimmed();
    if (p.isEmpty()) return -1;
    for (int i = 0; i < modelos.size(); ++i)
        if (modelos.at(i).compare(p, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Must agree with Instrucao4 in kFormasBoleto; a form gaining or losing the fourth instruction has
// to change in both places.
bool ModeloUsaInstrucao4(int posicao) { return posicao == 1 || posicao == 5; }

TInstrucoesBoleto InstrucoesIniciais(const TConfigFatura& cfg) {
    TInstrucoesBoleto i;
    i.Linha1 = cfg.InstrucaoBoleta.left(40);
    if (cfg.MostraInstrBol2) i.Linha2 = QStringLiteral("APOS VENCIMENTO PAGAR SOMENTE ") + kMarcaBanco;
    if (cfg.MostraInstrBol3) i.Linha3 = cfg.InstrBol3 + kMarcaAcrescimo;
    i.Linha4 = cfg.InstrBol4.left(50);
    return i;
}

// Drops the last 15 characters, the length of the mark, and puts the bank there. Bank "abc" gives
// "APOS VENCIMENTO PAGAR SOMENTE NO ABC", or "NA ABC" at position 5. A line shorter than the mark
// is replaced entirely, and a blank one stays off the form.
QString Instrucao2Impressa(const QString& linha, int posicao, const QString& banco) {
    if (linha.trimmed().isEmpty()) return {};
    return linha.chopped(std::min<qsizetype>(kMarcaBanco.size(), linha.size())) +
           (posicao == 5 ? QStringLiteral("NA ") : QStringLiteral("NO ")) + banco.toUpper();
}

QString Instrucao3Impressa(const QString& linha, double valor, double jurosMensal) {
    if (linha.trimmed().isEmpty()) return {};
    // The marker's own leading blank stays as the separator before the amount.
    return linha.chopped(std::min<qsizetype>(kMarcaAcrescimo.size() - 1, linha.size())) +
           Valor(valor * jurosMensal / 30 / 100) + QStringLiteral(" AO DIA");
}

// Returns nullopt when the instalment, its header or its customer is not found; a missing city or
// place of payment only leaves those texts blank. The value counts nulls as zero and includes
// surcharge and discount: 100 + 5 - 10 gives 95.
std::optional<TSacadoFatura> LeSacadoFatura(int codCli, const QString& documento, int nprest, QSqlDatabase db) {
    TLeituraSQL l(QStringLiteral("Select CL.CodCli, CL.NomeCli, CL.EndCli, CL.NumEndCli, CL.BairroCli, CI.DescCidade, CL.CepCli, "
                                 "CL.CodUF, CL.CnpjCli, CL.CpfCli, CL.IeCli, IT.Duplicata, IT.DataVenc, CR.DataEmi, "
                                 "Coalesce(IT.ValPrest, 0) + Coalesce(IT.Acrescimo, 0) - Coalesce(IT.Desconto, 0), "
                                 "LP.DesLocalPag "
                                 "From CtItRec IT "
                                 "Inner Join CtReceb CR On CR.CodCli = IT.CodCli And CR.Documento = IT.Documento "
                                 "Inner Join Clientes CL On CL.CodCli = IT.CodCli "
                                 "Left Join Cidades CI On CI.CodCidade = CL.CodCidade "
                                 "Left Join LocalPag LP On LP.CodLocalPag = IT.CodLocalPag "
                                 "Where IT.CodCli = :pCodCli And IT.Documento = :pDoc And IT.NPrest = :pNPrest"),
                  QVariantList{codCli, documento.trimmed(), nprest}, db);
    if (!l.Proxima()) return std::nullopt;
    TSacadoFatura s;
    s.CodCli = l.Inteiro(0);
    s.NomeCli = l.Texto(1);
    s.EndCli = l.Texto(2);
    if (!l.Nulo(3)) s.NumEndCli = l.Texto(3);
    s.BairroCli = l.Texto(4);
    s.DescCidade = l.Texto(5);
    s.CepCli = l.Texto(6);
    s.CodUF = l.Texto(7);
    s.CnpjCli = l.Texto(8);
    s.CpfCli = l.Texto(9);
    s.IeCli = l.Texto(10);
    s.Duplicata = l.Texto(11);
    s.DataVenc = l.Data(12);
    s.DataEmi = l.Data(13);
    s.Valor = l.Real(14);
    s.DesLocalPag = l.Texto(15);
    return s;
}

// Gives one entry per instalment gathered by the group, in document order; empty for a document
// that gathered none.
QStringList DocumentosAgrupados(int codCli, const QString& documento, QSqlDatabase db) {
    QStringList l;
    TLeituraSQL q(QStringLiteral("Select Documento From CtItRec Where CodCli = :pCodCli And DocGrupo = :pDoc Order By Documento"),
                  QVariantList{codCli, documento.trimmed()}, db);
    while (q.Proxima()) l << q.Texto(0).trimmed();
    return l;
}

// Spreads the orders over three lines, returned even when empty. With six-digit numbers each order
// takes 7 characters: the first line, which starts with 19 of heading, holds 11 orders, the second
// and third 13 each, and a 38th order puts " ..." at the end of the third.
QStringList LinhasPedidosFatura(const QStringList& documentos) {
    QString l[3];
    int atual = 0;
    for (const QString& d : documentos) {
        if (l[0].isEmpty()) l[0] = QStringLiteral("Relativo aos PVs : ");
        // The length is tested before an order is added, so a line passes its limit by at most one
        // order and no number is split between lines. The first line goes to 90, the others to 85,
        // which leaves the third room for " ...".
        if (atual == 0 && l[0].size() >= 90) atual = 1;
        if (atual == 1 && l[1].size() >= 85) atual = 2;
        if (atual == 2 && l[2].size() >= 85) {
            l[2] += QStringLiteral(" ...");
            break;
        }
        l[atual] += d + QLatin1Char('-');
    }
    // The dash after the last document of the first two lines is not printed.
    return {l[0].isEmpty() ? QString() : l[0].chopped(1), l[1].isEmpty() ? QString() : l[1].chopped(1), l[2]};
}

// The first 50 characters go beside the heading and the next 50 under them, set in by the
// heading's 20 columns. The rest is filled with X so that nothing can be written in after the
// amount: a text of 70 characters leaves 20 for the second line and 30 X. A short amount leaves
// the second line all X.
QStringList LinhasExtensoFatura(double valor) {
    const QString extenso = ValorPorExtenso(valor, QStringLiteral("REAIS"), QStringLiteral("REAL"), QStringLiteral("CENTAVOS"),
                                            QStringLiteral("CENTAVO"));
    const QString resto = extenso.mid(50, 50);
    return {QStringLiteral("VALOR POR EXTENSO : ") + extenso.left(50),
            Repete(QLatin1Char(' '), 20) + resto + Repete(QLatin1Char('X'), 50 - int(resto.trimmed().size()))};
}

TConfigImpressao ConfigMeiaFolha() {
    TConfigImpressao c;
    c.TamanhoQteLinhas = 33;
    c.TamanhoQteColunas = 96;
    c.FonteTamanhoPadrao = TFonteTamanho::S12cpp;
    c.TitulodoRelatorio = QStringLiteral("Duplicata");
    return c;
}

// 32 lines at 8 per inch make a form 4 inches high, and 96 columns at 12 per inch make it 8 inches
// wide. MontaFatura lets `setup` change these values before the printer opens.
TConfigImpressao ConfigBoleto() {
    TConfigImpressao c;
    c.TamanhoQteLinhas = 32;
    c.TamanhoQteColunas = 96;
    c.FonteTamanhoPadrao = TFonteTamanho::S12cpp;
    c.TamanhoQteLPP = TLinhasPorPolegada::Oito;
    c.TitulodoRelatorio = QStringLiteral("Boleto");
    return c;
}

// The same 4 by 8 inches as the boleto, with 80 columns at 10 per inch. MontaPromissoria centres
// on those 80 columns and takes its last usable line from the 32 set here.
TConfigImpressao ConfigPromissoria() {
    TConfigImpressao c;
    c.TamanhoQteLinhas = 32;
    c.TamanhoQteColunas = 80;
    c.FonteTamanhoPadrao = TFonteTamanho::S10cpp;
    c.TamanhoQteLPP = TLinhasPorPolegada::Oito;
    c.TitulodoRelatorio = QStringLiteral("Nota promissória");
    return c;
}

// Every refusal returns before Config is assigned and Abre is called, so the caller gets an
// unopened printer unless the result is Montada. Only a grouped instalment and a customer without
// CPF or CNPJ show a message here; the other results are silent and left to the caller.
TResultadoFatura MontaFatura(TImpressoraTexto& rdp, int posicao, const QString& banco, const TEstadoRegistroFatura& estado,
                             const TInstrucoesBoleto& instrucoes, const TConfigFatura& cfg, const QDate& hoje,
                             const std::function<bool(TConfigImpressao&)>& setup, QSqlDatabase db) {
    if (!estado.TemParcelas) return TResultadoFatura::SemParcela;
    if (estado.Parcela.Agrupada()) {
        MostraAviso(QStringLiteral("Não é possível emitir duplicata agrupada!"));
        return TResultadoFatura::Agrupada;
    }
    if (posicao < kModeloDuplicata || posicao > kModeloPromissoria) return TResultadoFatura::SemParcela;

    if (posicao == kModeloPromissoria) {
        const std::optional<TClienteNota> c = LeClienteNota(estado.CodCli, db);
        if (!c || (c->Cpf.isEmpty() && c->Cnpj.isEmpty())) {
            MostraAviso(QStringLiteral("Cliente sem CPF ou CNPJ cadastrado!"));
            return TResultadoFatura::SemDocumento;
        }
        rdp.Config = ConfigPromissoria();
        rdp.Abre();
        MontaPromissoria(rdp, estado, *c, cfg, hoje, db);
        return TResultadoFatura::Montada;
    }

    const std::optional<TSacadoFatura> s = LeSacadoFatura(estado.CodCli, estado.Documento, estado.Parcela.NPrest, db);
    // The register's state says there is an instalment, but it may no longer be in the database.
    if (!s) return TResultadoFatura::SemParcela;
    if (posicao == kModeloDuplicata || posicao == kModeloTituloExecutivo) {
        const QStringList pedidos = LinhasPedidosFatura(DocumentosAgrupados(estado.CodCli, estado.Documento, db));
        rdp.Config = ConfigMeiaFolha();
        rdp.Abre();
        if (posicao == kModeloDuplicata) MontaDuplicata(rdp, *s, cfg, pedidos);
        else MontaTituloExecutivo(rdp, *s, cfg, pedidos);
        return TResultadoFatura::Montada;
    }
    TConfigImpressao c = ConfigBoleto();
    // Only the boletos offer `setup`. It works on a copy, so cancelling leaves the printer's
    // Config untouched; an empty function means the standard page is used.
    if (setup && !setup(c)) return TResultadoFatura::Cancelada;
    rdp.Config = c;
    rdp.Abre();
    MontaBoleto(rdp, posicao, banco, *s, instrucoes, cfg);
    return TResultadoFatura::Montada;
}

// Builds the form on a printer of its own and returns just the document, or nullptr when the form
// was not built; the refusal messages still appear. With no `setup` passed, it cannot be
// cancelled. The document is taken before Aborta, and the shared pointer keeps it alive after the
// local printer is gone.
std::shared_ptr<TDocumentoTexto> MontaFatura(int posicao, const QString& banco, const TEstadoRegistroFatura& estado,
                                             const TInstrucoesBoleto& instrucoes, const TConfigFatura& cfg, const QDate& hoje,
                                             QSqlDatabase db) {
    TImpressoraTexto rdp;
    if (MontaFatura(rdp, posicao, banco, estado, instrucoes, cfg, hoje, {}, db) != TResultadoFatura::Montada) return nullptr;
    auto doc = rdp.Documento();
    rdp.Aborta();
    return doc;
}

}  // namespace orv::financeiro
