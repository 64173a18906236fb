/*
 * Builds the SELECT statements for the cashier's pop-up lists, each as a list of SQL pieces plus a
 * map of named values. Nothing is executed here. A search starts from a fixed select and its
 * conditions, adds optional ones for the customer, supplier or number when they are given, and
 * closes with the ordering. Comeco and Numero turn typed text into a condition and bind its value
 * in the same step, so the SQL and the map stay matched; PorNome and PorDescricao wrap Comeco for
 * the plain registries.
 */
#include "finance/caixa/BuscasCaixa.h"

namespace orv::caixa {

namespace {

// "Begins with" by the column's index; a typed wildcard keeps its meaning through LIKE.
QString Comeco(const QString& coluna, const QString& parametro, const QString& texto, QVariantMap& p) {
    // Typing MAR for NomeCli gives "NomeCli starting with :pNome" bound to MAR. Typing %SILVA
    // gives "NomeCli like :pNome" bound to %SILVA%, which finds SILVA anywhere in the name. Column
    // and parameter names go into the SQL as they are, so callers must pass constants, not typed
    // text.
    if (texto.contains(QLatin1Char('%')) || texto.contains(QLatin1Char('_'))) {
        p[parametro] = texto + QLatin1Char('%');
        return coluna + QStringLiteral(" like :") + parametro;
    }
    // Empty text is a valid prefix of every string, so it lists all rows whose column is not null.
    p[parametro] = texto;
    return coluna + QStringLiteral(" starting with :") + parametro;
}

// A typed number; text that is no number matches nothing rather than failing in the database.
QString Numero(const QString& coluna, const QString& parametro, const QString& texto, QVariantMap& p) {
    bool ok = false;
    // " 12 " is read as 12, while "12a", an empty text or a number too large for an int all count
    // as no number. Callers therefore test for blank text first when blank should mean "no
    // restriction".
    const int n = texto.trimmed().toInt(&ok);
    // Nothing is bound on this path, because the condition has no placeholder to receive a value.
    if (!ok) return QStringLiteral("1 = 0");
    p[parametro] = n;
    return coluna + QStringLiteral(" = :") + parametro;
}

// A person (customer, supplier) whose name or trade name begins with the text, by name.
TBuscaCaixa PorNome(const QString& select, const QString& nome, const QString& fantasia, const QString& texto) {
    // Both conditions use pNome, and the second call stores the same value over the first, so one
    // entry in the map serves both placeholders. The Or is not in parentheses: a further And
    // appended after it would apply to the trade name half only.
    TBuscaCaixa b;
    b.SQL = {select,
             QStringLiteral("Where ") + Comeco(nome, QStringLiteral("pNome"), texto, b.Parametros) + QStringLiteral(" Or ") +
                 Comeco(fantasia, QStringLiteral("pNome"), texto, b.Parametros),
             QStringLiteral("Order by ") + nome};
    return b;
}

// Every row of a small registry whose description begins with the text, by description.
TBuscaCaixa PorDescricao(const QString& select, const QString& descricao, const QString& texto) {
    // The description column serves both as the filter and as the sort key; there is no condition
    // on inactive rows, so a list that needs one builds its own statement.
    TBuscaCaixa b;
    b.SQL = {select, QStringLiteral("Where ") + Comeco(descricao, QStringLiteral("pDescricao"), texto, b.Parametros),
             QStringLiteral("Order by ") + descricao};
    return b;
}

// Instalments still to be received or paid through this document: not replaced by a group.
const QString kSemGrupo = QStringLiteral("(i.DocGrupo Is Null Or i.DocGrupo = '' Or i.DocGrupo = 'GRUPO')");

}  // namespace

TBuscaCaixa BuscaClientes(const QString& nome) {
    return PorNome(QStringLiteral("Select CodCli, NomeCli, NomeFantCli From Clientes"), QStringLiteral("NomeCli"), QStringLiteral("NomeFantCli"), nome);
}

TBuscaCaixa BuscaFornecedores(const QString& nome) {
    return PorNome(QStringLiteral("Select CodFor, NomeFor, NomeFantFor From Fornecedores"), QStringLiteral("NomeFor"), QStringLiteral("NomeFantFor"), nome);
}

TBuscaCaixa BuscaFornecedoresEndereco(const QString& nome) {
    // The left join keeps suppliers that have no matching city. With two tables in the query the
    // columns need their alias, which is why the name columns are passed to PorNome as f.NomeFor
    // and f.NomeFantFor.
    return PorNome(QStringLiteral("Select f.CodFor, f.NomeFor, f.NomeFantFor, f.EndFor, f.NumEndFor, f.ComplEndFor, f.BairroFor, c.DescCidade, f.CodUF\n"
                                  "From Fornecedores f Left Join Cidades c On c.CodCidade = f.CodCidade"),
                   QStringLiteral("f.NomeFor"), QStringLiteral("f.NomeFantFor"), nome);
}

TBuscaCaixa BuscaBancos(const QString& nome) {
    return PorDescricao(QStringLiteral("Select CodBco, DesBco From Bancos"), QStringLiteral("DesBco"), nome);
}

TBuscaCaixa BuscaDocumentosReceber(std::optional<int> codCli, const QString& documento) {
    // The subqueries match instalments on CodCli and Documento together, so a number used by two
    // customers is not mixed up. They must name CtItRec as i, because kSemGrupo refers to
    // i.DocGrupo.
    TBuscaCaixa b;
    // One row per document: the open instalments are only a condition, so they are not joined.
    b.SQL = {QStringLiteral("Select r.Documento, r.DataEmi, r.ValFat,"),
             QStringLiteral("  (Select First 1 i.DocGrupo From CtItRec i Where i.CodCli = r.CodCli And i.Documento = r.Documento "
                            "And i.DocGrupo = 'GRUPO') As DocGrupo, r.CodCli"),
             QStringLiteral("From CtReceb r Where r.ValFat > 0 And Exists (Select 1 From CtItRec i Where i.CodCli = r.CodCli "
                            "And i.Documento = r.Documento And i.DataPagto Is Null And Coalesce(i.Inativa, 'N') <> 'S' And ") +
                 kSemGrupo + QLatin1Char(')')};
    // Without a customer the list covers all of them. The Where clause is already open at this
    // point, so each optional condition only needs an And.
    if (codCli) {
        b.SQL << QStringLiteral("And r.CodCli = :pCodCli");
        b.Parametros[QStringLiteral("pCodCli")] = *codCli;
    }
    // The document is compared whole, not by its beginning: typing 10 does not offer 100. Blank
    // text adds no condition.
    if (!documento.trimmed().isEmpty()) {
        b.SQL << QStringLiteral("And r.Documento = :pDocumento");
        b.Parametros[QStringLiteral("pDocumento")] = documento.trimmed();
    }
    b.SQL << QStringLiteral("Order by r.DataEmi Desc, r.Documento");
    return b;
}

TBuscaCaixa BuscaDuplicatasReceber(std::optional<int> codCli, const QString& duplicata) {
    TBuscaCaixa b;
    // The label condition is present even when nothing was typed. An empty prefix then lets
    // through every open instalment that has a label, while those with a null Duplicata stay out.
    b.SQL = {QStringLiteral("Select i.Duplicata, i.Documento, i.DataVenc, i.NPrest, i.ValPrest, i.Desconto, i.Acrescimo, i.DocGrupo, i.CodCli"),
             QStringLiteral("From CtItRec i Where i.DataPagto Is Null And Coalesce(i.Inativa, 'N') <> 'S' And ") + kSemGrupo,
             QStringLiteral("And ") + Comeco(QStringLiteral("i.Duplicata"), QStringLiteral("pDuplicata"), duplicata.trimmed(), b.Parametros)};
    if (codCli) {
        b.SQL << QStringLiteral("And i.CodCli = :pCodCli");
        b.Parametros[QStringLiteral("pCodCli")] = *codCli;
    }
    b.SQL << QStringLiteral("Order by i.DataVenc Desc, i.Duplicata");
    return b;
}

TBuscaCaixa BuscaPrestacoesReceber(std::optional<int> codCli, const QString& documento, const QString& prestacao) {
    TBuscaCaixa b;
    // ValPrest 100 with Acrescimo 5 and Desconto 2 gives a Total of 103. Without the Coalesce, a
    // null in either column would turn the whole Total into null.
    b.SQL = {QStringLiteral("Select i.NPrest, i.DataVenc, i.ValPrest + Coalesce(i.Acrescimo, 0) - Coalesce(i.Desconto, 0) As Total, "
                            "i.ValPrest, i.Desconto, i.Acrescimo, i.ValPagto, i.Duplicata"),
             QStringLiteral("From CtItRec i Where i.Documento = :pDocumento And i.DataPagto Is Null And Coalesce(i.Inativa, 'N') <> 'S' And ") +
                 kSemGrupo};
    // The document is bound even when blank, unlike in the document lists, so a blank one asks for
    // instalments whose document is an empty string.
    b.Parametros[QStringLiteral("pDocumento")] = documento.trimmed();
    // When no customer is given, instalments of different customers that share this document
    // number come back together.
    if (codCli) {
        b.SQL << QStringLiteral("And i.CodCli = :pCodCli");
        b.Parametros[QStringLiteral("pCodCli")] = *codCli;
    }
    // Typing 2 adds "And i.NPrest = :pNPrest"; typing abc adds "And 1 = 0", and the list opens
    // empty.
    if (!prestacao.trimmed().isEmpty()) b.SQL << QStringLiteral("And ") + Numero(QStringLiteral("i.NPrest"), QStringLiteral("pNPrest"), prestacao, b.Parametros);
    b.SQL << QStringLiteral("Order by i.NPrest");
    return b;
}

TBuscaCaixa BuscaFinalizadorasRecebimento(const QString& descricao, bool troco) {
    TBuscaCaixa b;
    // The change list has two columns instead of four, so a caller that passed troco must not read
    // CadastraCheques or LancaCartao from the row. A null Inativa counts as active, but a null
    // MostrarCx keeps the form out.
    b.SQL = {troco ? QStringLiteral("Select CodFinal, DesFinal From Finalizadoras")
                   : QStringLiteral("Select CodFinal, DesFinal, Coalesce(CadastraCheques, 'N') As CadastraCheques, "
                                    "Coalesce(LancaCartao, 'N') As LancaCartao From Finalizadoras"),
             QStringLiteral("Where Coalesce(Inativa, 'N') = 'N' And MostrarCx = 'S' And ") +
                 Comeco(QStringLiteral("DesFinal"), QStringLiteral("pDescricao"), descricao, b.Parametros)};
    if (troco) b.SQL << QStringLiteral("And Coalesce(LancaCartao, 'N') <> 'S'");
    b.SQL << QStringLiteral("Order by DesFinal");
    return b;
}

TBuscaCaixa BuscaFinalizadorasPagamento(const QString& descricao) {
    // The Or needs its parentheses, since the description condition follows with And and would
    // otherwise bind to the card half alone. MostrarCx is not tested here.
    TBuscaCaixa b;
    // The same forms the code field accepts: the active ones, and card forms even when inactive.
    b.SQL = {QStringLiteral("Select CodFinal, DesFinal From Finalizadoras"),
             QStringLiteral("Where (Coalesce(Inativa, 'N') = 'N' Or LancaCartao = 'S') And ") +
                 Comeco(QStringLiteral("DesFinal"), QStringLiteral("pDescricao"), descricao, b.Parametros),
             QStringLiteral("Order by DesFinal")};
    return b;
}

TBuscaCaixa BuscaFinalizadoras(const QString& descricao) {
    return PorDescricao(QStringLiteral("Select CodFinal, DesFinal From Finalizadoras"), QStringLiteral("DesFinal"), descricao);
}

TBuscaCaixa BuscaContas(const QString& descricao, const QString& tipoGrupo) {
    TBuscaCaixa b;
    // The inner join both supplies the group's name and lets g.Tipo filter the accounts, so an
    // account without a matching group is not listed.
    b.SQL = {QStringLiteral("Select c.CodConta, c.DescConta, g.DescGrupo From PlanoCtContas c Join PlanoCtGrupos g On g.CodGrupo = c.CodGrupo"),
             QStringLiteral("Where c.CodConta > 0 And g.Tipo = :pTipo And ") +
                 Comeco(QStringLiteral("c.DescConta"), QStringLiteral("pDescricao"), descricao, b.Parametros),
             QStringLiteral("Order by c.DescConta")};
    b.Parametros[QStringLiteral("pTipo")] = tipoGrupo;
    return b;
}

TBuscaCaixa BuscaUnidadesCusto(const QString& descricao) {
    TBuscaCaixa b;
    // Contas has the same CodConta and DescConta column names as PlanoCtContas in BuscaContas, but
    // it is another table: a code from one list does not belong in the other. Its flag is spelled
    // Inativo, not Inativa.
    b.SQL = {QStringLiteral("Select CodConta, DescConta, PermiteNeg From Contas"),
             QStringLiteral("Where Coalesce(Inativo, 'N') <> 'S' And ") +
                 Comeco(QStringLiteral("DescConta"), QStringLiteral("pDescricao"), descricao, b.Parametros),
             QStringLiteral("Order by DescConta")};
    return b;
}

TBuscaCaixa BuscaDocumentosPagar(std::optional<int> codFor, const QString& documento) {
    TBuscaCaixa b;
    // Mirrors BuscaDocumentosReceber on the payable tables, keyed by CodFor and Documento, but
    // tests neither ValFat nor an inactive flag. The instalment alias must again be i for
    // kSemGrupo.
    b.SQL = {QStringLiteral("Select r.Documento, r.DataEmi, r.CodFor, r.ValFat,"),
             QStringLiteral("  (Select First 1 i.DocGrupo From CtItPag i Where i.CodFor = r.CodFor And i.Documento = r.Documento "
                            "And i.DocGrupo = 'GRUPO') As DocGrupo"),
             QStringLiteral("From CtPagar r Where Exists (Select 1 From CtItPag i Where i.CodFor = r.CodFor And i.Documento = r.Documento "
                            "And i.DataPagto Is Null And ") +
                 kSemGrupo + QLatin1Char(')')};
    if (codFor) {
        b.SQL << QStringLiteral("And r.CodFor = :pCodFor");
        b.Parametros[QStringLiteral("pCodFor")] = *codFor;
    }
    if (!documento.trimmed().isEmpty()) {
        b.SQL << QStringLiteral("And r.Documento = :pDocumento");
        b.Parametros[QStringLiteral("pDocumento")] = documento.trimmed();
    }
    b.SQL << QStringLiteral("Order by r.DataEmi Desc, r.Documento");
    return b;
}

TBuscaCaixa BuscaPrestacoesPagar(int codFor, const QString& documento, const QString& prestacao) {
    TBuscaCaixa b;
    b.SQL = {QStringLiteral("Select i.NPrest, i.DataVenc, i.ValPrest, i.Desconto, i.Acrescimo From CtItPag i"),
             QStringLiteral("Where i.CodFor = :pCodFor And i.Documento = :pDocumento And i.DataPagto Is Null And ") + kSemGrupo};
    // The supplier is required here, where the receivable twin takes an optional customer, so
    // instalments of two suppliers with the same document number cannot mix.
    b.Parametros[QStringLiteral("pCodFor")] = codFor;
    b.Parametros[QStringLiteral("pDocumento")] = documento.trimmed();
    if (!prestacao.trimmed().isEmpty()) b.SQL << QStringLiteral("And ") + Numero(QStringLiteral("i.NPrest"), QStringLiteral("pNPrest"), prestacao, b.Parametros);
    b.SQL << QStringLiteral("Order by i.NPrest");
    return b;
}

TBuscaCaixa BuscaCreditosCliente(int codCli, const QString& documento) {
    TBuscaCaixa b;
    // Here kSemGrupo is not applied; one unpaid instalment is enough for the credit document to be
    // offered.
    b.SQL = {QStringLiteral("Select r.Documento, r.DataEmi, r.ValFat From CtReceb r"),
             QStringLiteral("Where r.CodCli = :pCodCli And r.Documento Starting With 'CRED' And Exists (Select 1 From CtItRec i "
                            "Where i.CodCli = r.CodCli And i.Documento = r.Documento And i.DataPagto Is Null)")};
    b.Parametros[QStringLiteral("pCodCli")] = codCli;
    const QString t = documento.trimmed();
    // A lone % asks for everything, as blank text does, so neither adds a condition. Other text is
    // matched from the start of the whole number, prefix included: CRED1 can find CRED15, while 15
    // finds nothing.
    if (!t.isEmpty() && t != QLatin1String("%")) b.SQL << QStringLiteral("And ") + Comeco(QStringLiteral("r.Documento"), QStringLiteral("pDocumento"), t, b.Parametros);
    b.SQL << QStringLiteral("Order by r.DataEmi Desc, r.Documento");
    return b;
}

TBuscaCaixa BuscaTerminais(const QString& numero) {
    TBuscaCaixa b;
    b.SQL = {QStringLiteral("Select CodTR, Data, Usuario, Fechado From TerRec")};
    // This is the one condition the statement can have, so it brings its own Where; a statement
    // without a number lists all shifts.
    if (!numero.trimmed().isEmpty()) b.SQL << QStringLiteral("Where ") + Numero(QStringLiteral("CodTR"), QStringLiteral("pCodTR"), numero, b.Parametros);
    b.SQL << QStringLiteral("Order by CodTR Desc");
    return b;
}

}  // namespace orv::caixa
