/*
 * Finds customers by typed code or by name and document, and decides whether one may be chosen.
 * RecusaSelecaoCliente judges the result of ClienteSelecaoPorCodigo together with the seller rule
 * that VendedorTerminal supplies. A search is built first as SQL with named parameters and run
 * separately by CodigosSelecaoCliente. The one shared state is the installed seller callback,
 * which must be cleared before anything it captured is destroyed.
 */
#include "partners/SelecaoCliente.h"

#include "foundation/BiblioDigitos.h"
#include "foundation/LeituraSQL.h"
#include "partners/RegistroParceiro.h"

namespace orv {

namespace {
// Built on first use, so it does not depend on the order in which globals are initialized. An
// empty function means that no terminal is open.
TFonteVendedorTerminal& Fonte() {
    static TFonteVendedorTerminal f;
    return f;
}
QString Digitos(const QString& t) {
    QString d;
    for (QChar c : t)
        if (c.isDigit()) d += c;
    return d;
}
}  // namespace

std::optional<TClienteSelecao> ClienteSelecaoPorCodigo(const QString& codigo, QSqlDatabase db) {
    const auto cod = CodigoDigitado(codigo);
    if (!cod) return std::nullopt;
    TLeituraSQL l(QStringLiteral("Select NomeCli, Inativo, CodVen From Clientes Where CodCli = ?"), {*cod}, db);
    if (!l.Proxima()) return std::nullopt;
    TClienteSelecao c{*cod, l.Texto(0), l.Texto(1).trimmed() == QLatin1String("S"), l.Inteiro(2)};
    l.Fecha();
    return c;
}

void DefineVendedorTerminal(TFonteVendedorTerminal fonte) { Fonte() = std::move(fonte); }

std::optional<TVendedorTerminal> VendedorTerminal() {
    // Calling an empty std::function would throw, so it is tested first. The callback runs on each
    // request, so a change in the terminal is seen at once.
    if (!Fonte()) return std::nullopt;
    return Fonte()();
}

QString RecusaSelecaoCliente(const QString& codigo, const std::optional<TClienteSelecao>& cliente,
                             const std::optional<TVendedorTerminal>& terminal) {
    if (codigo.trimmed().isEmpty()) return kMsgClienteNaoInformado;
    if (!cliente) return kMsgClienteInvalido;
    if (cliente->Inativo) return kMsgClienteInativo;
    // With a fixed seller 3, customers of seller 3 or 0 pass and one of seller 7 is refused.
    if (terminal && terminal->FixaVendedor && cliente->CodVen != 0 && cliente->CodVen != terminal->CodVen)
        return kMsgClienteOutroVendedor;
    return QString();
}

TBuscaCliente BuscaSelecaoCliente(const QString& nome, const QString& cpf, const QString& cnpj) {
    TBuscaCliente b;
    // CONTAINING reads the typed text literally (no wildcards) and without regard to case.
    b.SQL = QStringLiteral("Select c.CodCli, c.NomeCli, c.NomeFantCli, c.EndCli, c.BairroCli, ci.DescCidade, c.CodUF, c.CodVen "
                           "From Clientes c Left Join Cidades ci on ci.CodCidade = c.CodCidade Where ");
    const QString n = nome.trimmed();
    if (n.isEmpty()) {
        // Keeps the Where clause valid, so the document condition can be appended with "and" in
        // either case.
        b.SQL += QStringLiteral("1 = 1");
    } else {
        b.SQL += QStringLiteral("(c.NomeCli Containing :pNome or c.NomeFantCli Containing :pFantasia)");
        b.Parametros.insert(QStringLiteral("pNome"), n);
        b.Parametros.insert(QStringLiteral("pFantasia"), n);
    }
    // With both documents typed the CPF decides.
    if (const QString d = Digitos(cpf); !d.isEmpty()) {
        b.SQL += QStringLiteral(" and c.CPFCli = :pDoc");
        b.Parametros.insert(QStringLiteral("pDoc"), d);
    } else if (const QString d2 = CNPJSemMascara(cnpj); !d2.isEmpty()) {
        b.SQL += QStringLiteral(" and c.CNPJCli = :pDoc");
        b.Parametros.insert(QStringLiteral("pDoc"), d2);
    }
    b.SQL += QStringLiteral(" Order by c.NomeCli");
    return b;
}

const QStringList& TitulosSelecaoCliente() {
    static const QStringList t = {QStringLiteral("Código"),   QStringLiteral("Nome do Cliente"), QStringLiteral("Nome de Fantasia"),
                                  QStringLiteral("Endereço"), QStringLiteral("Bairro"),          QStringLiteral("Cidade"),
                                  QStringLiteral("UF"),       QStringLiteral("Cód.Vendedor")};
    return t;
}

QList<int> CodigosSelecaoCliente(const TBuscaCliente& busca, int limite, QSqlDatabase db) {
    QList<int> r;
    // The limit is tested before the next row is fetched: with limit 2, three matches give two
    // codes.
    TLeituraSQL l(busca.SQL, busca.Parametros, db);
    while (r.size() < limite && l.Proxima()) r << l.Inteiro(0);
    if (l.Aberta()) l.Fecha();
    return r;
}

}  // namespace orv
