/*
 * Copies the registry rows changed since a given moment to a point-of-sale program, either
 * straight into its database or as packet files in a folder. Both routes take the server's time
 * before their first read and store it as DataExpECF, so the next run can start where this one
 * began. The database route inserts or updates row by row in one target transaction and moves that
 * date after the commit. The file route builds all packets first and writes them while the update
 * of the date is still uncommitted. Refused products and persons are gathered as error texts,
 * which the last functions turn into a file and a closing message.
 */
#include "shell/ExportaCadastros.h"

#include "foundation/BiblioBanco.h"
#include "foundation/BiblioEntrada.h"
#include "foundation/BiblioTexto.h"
#include "foundation/Erros.h"
#include "foundation/Instalacao.h"
#include "foundation/LeituraSQL.h"
#include "platform/DataPacket.h"
#include "shell/ArquivosLocais.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace orv {

namespace {

using TLinha = QVariantMap;

// Used in both directions, so the text made by TextoInicioExportacao can be read back by
// InicioExportacao unchanged.
const QString kFormatoInicio = QStringLiteral("dd/MM/yyyy HH:mm:ss");

// Every row of a read, by upper-case column name: a phase counts its rows before it writes.
QList<TLinha> LeLinhas(const QString& sql, const QVariantList& valores, QSqlDatabase db) {
    // All rows are held in memory and the reader ends with this function, so the callers can run
    // further queries while they go through the list.
    QList<TLinha> linhas;
    TLeituraSQL q(sql, valores, db);
    while (q.Proxima()) {
        TLinha l;
        // Upper-casing makes the keys independent of how a select spells its columns. The helpers
        // below must therefore be given upper-case names; a misspelt one gives an empty value, not
        // an error.
        for (int i = 0; i < q.NumColunas(); ++i) l.insert(q.Campos().fieldName(i).toUpper(), q.Valor(i));
        linhas.append(l);
    }
    return linhas;
}

// A NULL column and a missing one both give an empty text.
QString Texto(const TLinha& l, const char* coluna) { return l.value(QLatin1String(coluna)).toString(); }
// A null that keeps its type, for binding as a NULL parameter.
QVariant Nulo(QMetaType::Type t) { return QVariant(QMetaType(t)); }
// A NULL number reads as 0, as the point-of-sale program's columns take no NULL there.
double Numero(const TLinha& l, const char* coluna) { return l.value(QLatin1String(coluna)).toDouble(); }
// A NULL reads as 0. Where that difference matters, as with optional codes, InteiroOuNulo is used
// instead.
int Inteiro(const TLinha& l, const char* coluna) { return l.value(QLatin1String(coluna)).toInt(); }
QVariant TextoOuNulo(const QString& t) { return t.isEmpty() ? Nulo(QMetaType::QString) : QVariant(t); }
// Keeps a NULL apart from 0, so a product without a manufacturer does not end up pointing to a
// brand numbered 0.
QVariant InteiroOuNulo(const TLinha& l, const char* coluna) {
    const QVariant v = l.value(QLatin1String(coluna));
    return v.isNull() ? Nulo(QMetaType::Int) : QVariant(v.toInt());
}
// Halves go to the even number (the point-of-sale limits are whole numbers).
int InteiroPar(double v) { return int(std::nearbyint(v)); }

// The fiscal classification as a whole number when it is one, else NULL.
QVariant ClassFiscal(const QString& codFiscal) {
    const QString t = codFiscal.trimmed();
    return ValidaNumero(t) ? QVariant(t.toInt()) : Nulo(QMetaType::Int);
}
// Origin followed by the taxation made two characters: origin 0 and taxation 60 give "060".
QString CodSitTrib(const TLinha& l) {
    return Texto(l, "ORIGEM") + CompletaTexto(1, 2, Texto(l, "TRIBUTACAO"), QStringLiteral("0"));
}

QString TextoErro(const std::exception& e) {
    // The program's own exception carries its message as a QString; any other is read through
    // what() as UTF-8.
    if (const auto* o = dynamic_cast<const EOrvalis*>(&e)) return o->Mensagem();
    return QString::fromUtf8(e.what());
}

void Avisa(const TAvisoExportacao& aviso, const QString& texto) {
    // The callback is optional: an empty one makes the export run silently.
    if (aviso) aviso(texto);
}
void AvisaLinha(const TAvisoExportacao& aviso, const QString& texto, int n, int total) {
    // The caller's text ends in a space, so "Exportando unidades! " with 3 and 12 gives
    // "Exportando unidades! 3 de 12".
    if (aviso) aviso(texto + QString::number(n) + QStringLiteral(" de ") + QString::number(total));
}

// The comparison includes the start itself: a row changed at that very moment is sent again, not
// missed. A row whose DataAlt is NULL never satisfies it and is not exported. The same holds for
// the other selects filtered by DataAlt.
const QString kSqlUnidades = QStringLiteral("Select CodUn, DesUn From Unidades Where DataAlt >= :pDataAlt Order by CodUn");
const QString kSqlFabricantes = QStringLiteral("Select CodFabr, DesFabr From Fabricantes Where DataAlt >= :pDataAlt Order By CodFabr");
// A NULL Inativo counts as active through the Coalesce; without it the comparison would be unknown
// and would drop those products.
const QString kSqlProdutos = QStringLiteral(
    "Select CodPro, CodBarras, CodProFabr, CodDescPro, CodFabr, CodUn, PreCus, MargLuc, PreVenda, DescontoMaximo, Local, "
    "Origem, Tributacao, CodFiscal, IPI, ICMS, MVA, BaseICMSRed, InfCompl, ObsFiscal, PIS, COFINS, IR, CSLL, ImpFat, "
    "ProdPropria, IAT, CompraSubTrib, SitTribut From Produtos "
    "Where CodPro > 0 And Coalesce(Inativo, 'N') <> 'S' And DataAlt >= :pDataAlt Order By CodPro");
const QString kSqlClientes = QStringLiteral(
    "Select CodCli, NomeCli, NomeFantCli, CPFCli, CICli, CNPJCli, IECli, EndCli, NumEndCli, ComplEndCli, BairroCli, "
    "CodCidade, CepCli, Contato1Cli, Contato2Cli, Tel1Cli, Tel2Cli, FaxCli, LimiteCredito, HistoricoCli, CodCondPag, "
    "LimiteDesconto, DiasBloqCred From Clientes Where DataAlt >= :pDataAlt Order By CodCli");
const QString kSqlCondPag = QStringLiteral("Select CodCondPag, DesCondPag From CondPag Where DataAlt >= :pDataAlt Order by CodCondPag");
// Not filtered by date: once a condition is exported, all its instalments go with it.
const QString kSqlParcelas = QStringLiteral("Select CodCondPag, NumPar, NumDias From ParCondPag Where CodCondPag = ? Order by NumPar");
// Filters by DataCadastro, so a user registered earlier is not selected because of a later change
// of name.
const QString kSqlUsuarios = QStringLiteral(
    "Select CodUsuario, Usuario, NomeUsu From Usuarios Where DataCadastro >= :pDataCadastro Order By CodUsuario");

// The server's clock gives every workstation the same time base, whatever its own clock shows.
// Rdb$Database is Firebird's system table of one row, handy for selecting an expression.
QDateTime AgoraServidor(QSqlDatabase db) {
    return ValorLeitura(QStringLiteral("Select Current_Timestamp From Rdb$Database"), {}, db).toDateTime();
}

// DATAEXPECF moves to the run's start only once the target holds everything.
void RegistraFim(const QDateTime& momento, QSqlDatabase db) {
    // A transaction of its own on the main database, apart from the one on the point-of-sale
    // database. If it fails after the target was committed, the old date stays and the next run
    // sends the same rows again.
    TTransacao t(db);
    ExecutaSQL(QStringLiteral("Update Config set DataExpECF = :pDataExpECF"), {momento}, db);
    t.Confirma();
}

// ---- Point-of-sale database --------------------------------------------------------------------

class TDestinoPDV {
public:
    // Every statement issued through this object goes to the point-of-sale connection, while the
    // reads of the main database pass db explicitly. That keeps the two apart inside the export.
    explicit TDestinoPDV(QSqlDatabase pdv) : m_pdv(pdv) {}

    QSqlQuery Prepara(const QString& sql) { return orv::Prepara(sql, m_pdv); }
    QVariant Valor(const QString& sql, const QVariantList& v) { return ValorSQL(sql, v, m_pdv); }
    void Executa(const QString& sql, const QVariantList& v) { ExecutaSQL(sql, v, m_pdv); }

    // One row inside its own savepoint: a refused row leaves nothing of itself behind and the run
    // goes on; the error line names the row.
    bool Linha(const QString& rotulo, QStringList& erros, const std::function<void()>& escreve) {
        // A savepoint exists only inside an open transaction, so the caller must have started one
        // on this connection.
        Executa(QStringLiteral("SAVEPOINT EXPORTA_LINHA"), {});
        try {
            escreve();
            // Ends the savepoint after each good row, so they do not pile up and the same name can
            // be used for the next one.
            Executa(QStringLiteral("RELEASE SAVEPOINT EXPORTA_LINHA"), {});
            return true;
        } catch (const std::exception& e) {
            // Rolling back to a savepoint undoes the work but leaves the savepoint in place, hence
            // the release that follows.
            Executa(QStringLiteral("ROLLBACK TO SAVEPOINT EXPORTA_LINHA"), {});
            Executa(QStringLiteral("RELEASE SAVEPOINT EXPORTA_LINHA"), {});
            // The carriage return separates the row's label from the reason; GravaErrosExportacao
            // turns it into a line break.
            erros << rotulo + QStringLiteral("\r") + TextoErro(e);
            return false;
        }
    }

private:
    QSqlDatabase m_pdv;
};

// Turns a unit's text into the target's number. The text is cut to three characters, as in the
// export of units, so "CAIXA" is looked up as "CAI". If nothing is found the unit "PC" is tried,
// and without that one the result is NULL. The units must be exported before the products, or new
// ones would not be found here.
QVariant UnidadePDV(TDestinoPDV& pdv, const QString& codUn) {
    const QString sql = QStringLiteral("Select CodUnidade from Unidades where Abrev = ?");
    QVariant u = pdv.Valor(sql, {codUn.left(3)});
    if (!u.isValid()) u = pdv.Valor(sql, {QStringLiteral("PC")});
    return u.isValid() && !u.isNull() ? QVariant(u.toInt()) : Nulo(QMetaType::Int);
}

// Inserts the product, or updates it when its code is already there. The values are bound by
// position alone, so a change in the column list must be repeated in both callers, the one for
// products and the one for services.
void GravaProdutoPDV(TDestinoPDV& pdv, const QVariantList& valores) {
    // valores: CodPro first, then the 28 other columns in the order below.
    static const QStringList colunas = {
        QStringLiteral("CodBarras"),   QStringLiteral("CodProFabr"),    QStringLiteral("CodDescricao"), QStringLiteral("CodMarca"),
        QStringLiteral("CodUnidade"),  QStringLiteral("PreCus"),        QStringLiteral("MargLuc"),      QStringLiteral("PreVenda"),
        QStringLiteral("DescontoMaximo"), QStringLiteral("Local"),      QStringLiteral("CodSitTrib"),   QStringLiteral("ClassFiscal"),
        QStringLiteral("PercIPI"),     QStringLiteral("PercICMS"),      QStringLiteral("MVA"),          QStringLiteral("BaseICMSRed"),
        QStringLiteral("InfCompl"),    QStringLiteral("ObsFiscal"),     QStringLiteral("PercPIS"),      QStringLiteral("PercCOFINS"),
        QStringLiteral("PercIR"),      QStringLiteral("PercCSLL"),      QStringLiteral("PercImpFat"),   QStringLiteral("ProdPropria"),
        QStringLiteral("IAT"),         QStringLiteral("CompraSubTrib"), QStringLiteral("PermiteNeg"),   QStringLiteral("TotParcRedZ")};
    const QVariant existe = pdv.Valor(QStringLiteral("Select CodPro from Produtos where CodPro = ?"), {valores.first()});
    if (!existe.isValid()) {
        // One placeholder more than the listed columns, for CodPro in front: 28 + 1 = 29.
        QStringList marcas(colunas.size() + 1, QStringLiteral("?"));
        pdv.Executa(QStringLiteral("Insert into Produtos (CodPro, ") + colunas.join(QStringLiteral(", ")) + QStringLiteral(") values (") +
                        marcas.join(QStringLiteral(", ")) + QLatin1Char(')'),
                    valores);
    } else {
        QStringList atribuicoes;
        for (const QString& c : colunas) atribuicoes << c + QStringLiteral(" = ?");
        // The update needs the key last, for its where clause, so the first value moves to the
        // end: {7, a, b} becomes {a, b, 7}.
        QVariantList v = valores.mid(1);
        v << valores.first();
        pdv.Executa(QStringLiteral("update Produtos set ") + atribuicoes.join(QStringLiteral(", ")) + QStringLiteral(" where CodPro = ?"), v);
    }
}

}  // namespace

QString TextoInicioExportacao(const QVariant& dataExpEcf) {
    // The time is always shown: a prompt showing the date alone could never be confirmed as it stands.
    const QDateTime d = dataExpEcf.isNull() ? QDateTime(QDate(1899, 12, 30), QTime(0, 0)) : dataExpEcf.toDateTime();
    return d.toString(kFormatoInicio);
}

// The text must match the whole format: a date without its time is refused, as is any leftover
// text. Spaces around it are accepted.
QDateTime InicioExportacao(const QString& texto) {
    const QDateTime d = QDateTime::fromString(texto.trimmed(), kFormatoInicio);
    if (!d.isValid()) throw EOrvalis(QStringLiteral("Data da última exportação inválida!"));
    return d;
}

// The alias comes from the installation's settings, with "KELD" when none is set there.
QString AliasPDV() { return Instalacao::Valor(QStringLiteral("PDV/Alias"), QStringLiteral("KELD")); }

QSqlDatabase AbreConexaoPDV() {
    const QString nome = AliasPDV();
    const QList<TAliasBD> aliases = CarregaAliases();
    // The result points into the list above, so the list must stay alive until the connection
    // parameters have been taken from it.
    const TAliasBD* a = ProcuraAlias(aliases, nome);
    if (!a)
        throw EOrvalis(QStringLiteral("Banco de dados do PDV não configurado!\rCadastre o banco \"") + nome +
                       QStringLiteral("\" na lista de bancos de dados."));
    return AbreConexao(ParametrosDoAlias(*a), kConexaoPDV);
}

// The phases run in an order the data needs: units, brands and descriptions come before the
// products that refer to them. Products, services and persons are written through Linha, so a bad
// one costs just itself. An error in any other phase leaves the function before the commit, and
// neither the target's rows nor the export date change.
TResultadoExportacao ExportaCadastrosECF(const QDateTime& inicio, QSqlDatabase pdvDb, const TAvisoExportacao& aviso, QSqlDatabase db) {
    TResultadoExportacao r;
    // Taken before the first read, not at the end. A row changed while the export runs gets a
    // later DataAlt and is picked up by the next run; with the end time it could be missed.
    r.Momento = AgoraServidor(db);
    TDestinoPDV pdv(pdvDb);
    TTransacao transacao(pdvDb);

    // 1. Units, matched by their first three characters.
    {
        Avisa(aviso, QStringLiteral("Exportando unidades! Aguarde..."));
        const QList<TLinha> linhas = LeLinhas(kSqlUnidades, {inicio}, db);
        // On an empty table MAX is NULL, which reads as 0, so the first unit gets 1. The counter
        // moves on only when a unit is inserted: with 12 as the highest, two new units get 13 and
        // 14.
        int maior = pdv.Valor(QStringLiteral("SELECT MAX(CODUNIDADE) AS MAIOR FROM UNIDADES"), {}).toInt();
        int n = 0;
        for (const TLinha& l : linhas) {
            AvisaLinha(aviso, QStringLiteral("Exportando unidades! "), ++n, int(linhas.size()));
            // Cut once and used for the look-up, the insert and the update, so a unit is stored
            // under the same key UnidadePDV searches for.
            const QString abrev = Texto(l, "CODUN").left(3);
            if (!pdv.Valor(QStringLiteral("Select Abrev from Unidades where Abrev = ?"), {abrev}).isValid())
                pdv.Executa(QStringLiteral("Insert Into Unidades (Abrev, CodUnidade, DescUnidade, Fracionada) Values (?, ?, ?, 'N')"),
                            {abrev, ++maior, Texto(l, "DESUN")});
            else
                pdv.Executa(QStringLiteral("Update Unidades set DescUnidade = ? Where Abrev = ?"), {Texto(l, "DESUN"), abrev});
            ++r.Registros;
        }
    }
    // 2. Manufacturers as brands.
    {
        Avisa(aviso, QStringLiteral("Exportando fabricantes! Aguarde..."));
        const QList<TLinha> linhas = LeLinhas(kSqlFabricantes, {inicio}, db);
        int n = 0;
        for (const TLinha& l : linhas) {
            AvisaLinha(aviso, QStringLiteral("Exportando fabricantes! "), ++n, int(linhas.size()));
            // The manufacturer's code is kept as the brand's code, which is why products can carry
            // CODFABR into CodMarca without translation.
            const int cod = Inteiro(l, "CODFABR");
            const QString desc = Texto(l, "DESFABR").left(30);
            if (!pdv.Valor(QStringLiteral("Select CodMarca from Marcas where CodMarca = ?"), {cod}).isValid())
                pdv.Executa(QStringLiteral("Insert into Marcas (CodMarca, DescMarca) Values (?, ?)"), {cod, desc});
            else
                pdv.Executa(QStringLiteral("Update Marcas set DescMarca = ? where CodMarca = ?"), {desc, cod});
            ++r.Registros;
        }
    }
    // 3. Descriptions of products and services alike.
    {
        Avisa(aviso, QStringLiteral("Exportando descrições! Aguarde..."));
        // There is no filter on Aplicacao here, unlike in the file export, because services are
        // exported too and refer to these descriptions.
        const QList<TLinha> linhas = LeLinhas(
            QStringLiteral("Select CodDescPro, DescDescPro From DescProd Where DataAlt >= :pDataAlt And CodDescPro > 0 Order By CodDescPro"),
            {inicio}, db);
        int n = 0;
        for (const TLinha& l : linhas) {
            AvisaLinha(aviso, QStringLiteral("Exportando descrições! "), ++n, int(linhas.size()));
            const int cod = Inteiro(l, "CODDESCPRO");
            const QString desc = Texto(l, "DESCDESCPRO");
            if (!pdv.Valor(QStringLiteral("Select CodDescricao from Descricoes where CodDescricao = ?"), {cod}).isValid())
                pdv.Executa(QStringLiteral("Insert into Descricoes (CodDescricao, NomeDescricao) values (?, ?)"), {cod, desc});
            else
                pdv.Executa(QStringLiteral("Update Descricoes set NomeDescricao = ? where CodDescricao = ?"), {desc, cod});
            ++r.Registros;
        }
    }
    // 4. Products changed since the start, then every service.
    {
        Avisa(aviso, QStringLiteral("Exportando produtos! Aguarde..."));
        // Products and services are both read before the first write, so the progress text counts
        // them together: 40 products and 5 services run from 1 to 45.
        const QList<TLinha> produtos = LeLinhas(kSqlProdutos, {inicio}, db);
        // Services have no date filter and are all sent on every run. The inner count tells
        // whether a product has the same number, including products that the select above leaves
        // out, such as inactive ones.
        const QList<TLinha> servicos =
            LeLinhas(QStringLiteral("Select S.CodServico, S.CodDesc, S.Valor, "
                                    "(Select Count(*) From Produtos P Where P.CodPro = S.CodServico) As EhProduto "
                                    "From Servicos S Order By S.CodServico"),
                     {}, db);
        const int total = int(produtos.size() + servicos.size());
        int n = 0;
        for (const TLinha& l : produtos) {
            AvisaLinha(aviso, QStringLiteral("Exportando produtos! "), ++n, total);
            const QString rotulo = QStringLiteral("Produto ") + Texto(l, "CODPRO");
            // The lambda runs at once inside Linha, so capturing the loop's variables by reference
            // is sound. A refused product adds an error and is not counted.
            if (pdv.Linha(rotulo, r.Erros, [&] {
                    // Follows the column order in GravaProdutoPDV, with the code first. A value
                    // out of place would go into its neighbour's column, often without an error.
                    // An empty bar code becomes NULL, while the other plain texts are stored
                    // empty.
                    GravaProdutoPDV(pdv, {Inteiro(l, "CODPRO"), TextoOuNulo(Texto(l, "CODBARRAS")), Texto(l, "CODPROFABR"),
                                          InteiroOuNulo(l, "CODDESCPRO"), InteiroOuNulo(l, "CODFABR"), UnidadePDV(pdv, Texto(l, "CODUN")),
                                          Numero(l, "PRECUS"), Numero(l, "MARGLUC"), Numero(l, "PREVENDA"), Numero(l, "DESCONTOMAXIMO"),
                                          Texto(l, "LOCAL"), CodSitTrib(l), ClassFiscal(Texto(l, "CODFISCAL")), Numero(l, "IPI"),
                                          Numero(l, "ICMS"), Numero(l, "MVA"), Numero(l, "BASEICMSRED"), Texto(l, "INFCOMPL"),
                                          Texto(l, "OBSFISCAL"), Numero(l, "PIS"), Numero(l, "COFINS"), Numero(l, "IR"), Numero(l, "CSLL"),
                                          Numero(l, "IMPFAT"), Inteiro(l, "PRODPROPRIA"), Inteiro(l, "IAT"), Texto(l, "COMPRASUBTRIB"),
                                          QStringLiteral("S"), Texto(l, "SITTRIBUT")});
                }))
                ++r.Registros;
        }
        for (const TLinha& l : servicos) {
            AvisaLinha(aviso, QStringLiteral("Exportando produtos! "), ++n, total);
            const QString rotulo = QStringLiteral("Serviço ") + Texto(l, "CODSERVICO");
            // A service numbered like a product would overwrite that product at the point of sale.
            if (Inteiro(l, "EHPRODUTO") > 0) {
                // Reported directly, not through Linha, because nothing has been written that
                // would need undoing.
                r.Erros << rotulo + QStringLiteral("\rO código do serviço é o de um produto: serviço não exportado!");
                continue;
            }
            if (pdv.Linha(rotulo, r.Erros, [&] {
                    // A service fills the same 29 positions as a product. Its own data are the
                    // code, the description and the value, which goes to PreVenda; the rest are
                    // fixed: no bar code, "-" as the manufacturer's code, brand -1 and zero costs
                    // and rates. The unit is "SV", with UnidadePDV falling back to "PC" when the
                    // target has no such unit.
                    GravaProdutoPDV(pdv, {Inteiro(l, "CODSERVICO"), Nulo(QMetaType::QString), QStringLiteral("-"),
                                          InteiroOuNulo(l, "CODDESC"), -1, UnidadePDV(pdv, QStringLiteral("SV")), 0.0, 0.0,
                                          Numero(l, "VALOR"), 0.0, QString(), QStringLiteral("000"), Nulo(QMetaType::Int), 0.0, 0.0,
                                          0.0, 0.0, QString(), QString(), 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0, QString(), QStringLiteral("S"),
                                          QStringLiteral("03,00")});
                }))
                ++r.Registros;
        }
    }
    // 5. Customers as persons, matched by their code kept in CODPERET.
    {
        Avisa(aviso, QStringLiteral("Exportando clientes! Aguarde..."));
        // The target numbers persons on its own, so its highest code is read once and counted up
        // here. An empty table gives 0 and the first person gets 1.
        int maior = pdv.Valor(QStringLiteral("Select Max(CodPe) as Maior From Pessoas"), {}).toInt();
        const QList<TLinha> linhas = LeLinhas(kSqlClientes, {inicio}, db);
        int n = 0;
        for (const TLinha& l : linhas) {
            AvisaLinha(aviso, QStringLiteral("Exportando clientes! "), ++n, int(linhas.size()));
            const int codCli = Inteiro(l, "CODCLI");
            // In the order of the column list below, the final 0 being TipoPE. The second
            // telephone comes before the first because TelResid precedes TelComerc in that list.
            // The limits are rounded to whole numbers with halves going to the even one: 2.5 gives
            // 2 and 3.5 gives 4.
            const QVariantList valores = {
                Texto(l, "NOMECLI").left(50),  Texto(l, "NOMEFANTCLI").left(50), Texto(l, "CPFCLI"),      Texto(l, "CICLI"),
                Texto(l, "CNPJCLI"),           Texto(l, "ENDCLI"),               Texto(l, "NUMENDCLI").left(5),
                Texto(l, "BAIRROCLI"),         InteiroOuNulo(l, "CODCIDADE"),    Texto(l, "CEPCLI"),      Texto(l, "CONTATO1CLI"),
                Texto(l, "CONTATO2CLI"),       Texto(l, "TEL2CLI"),              Texto(l, "TEL1CLI"),     Texto(l, "FAXCLI"),
                InteiroPar(Numero(l, "LIMITECREDITO")), Texto(l, "HISTORICOCLI").left(200), Inteiro(l, "CODCONDPAG"),
                InteiroPar(Numero(l, "LIMITEDESCONTO")), Inteiro(l, "DIASBLOQCRED"), 0};
            // Used whole in the insert and split at ", " for the update, so every separator must
            // be exactly a comma and one space.
            const QString colunas = QStringLiteral(
                "NomePE, NomeFantasia, CPF, CI, CNPJ, Endereco, NumEnd, Bairro, CodCidade, Cep, Contato1, Contato2, TelResid, "
                "TelComerc, Fax, LimiteCredito, InfCompl, CodCondPag, LimiteDesconto, DiasBloqCred, TipoPE");
            if (pdv.Linha(QStringLiteral("Pessoa ") + QString::number(codCli), r.Erros, [&] {
                    // Searched by CodPeRet, the customer's code in the main database, and not by
                    // CodPe, the target's own number. Example: with 120 as the highest CodPe, a
                    // new customer 50 is stored with CodPe 121 and CodPeRet 50, and the next run
                    // finds it by the 50.
                    if (!pdv.Valor(QStringLiteral("Select CodPe from Pessoas where CodPeRet = ?"), {codCli}).isValid()) {
                        // Taken even when the person is then refused: the next one must not hit the same code.
                        const int codPe = ++maior;
                        QVariantList v = {codPe};
                        // The new code, the 21 shared values and the customer's code make the 23
                        // values of the insert.
                        v << valores << codCli;
                        pdv.Executa(QStringLiteral("Insert into Pessoas (CodPe, ") + colunas +
                                        QStringLiteral(", CodPERet) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                    v);
                        // Written inside the same savepoint as the person, so neither row stays
                        // without the other. An existing person already has this row, so the
                        // update does not repeat it.
                        pdv.Executa(QStringLiteral("Insert Into PessoasTipo (CodPE, CodCampo) values (?, 1)"), {codPe});
                    } else {
                        QStringList atribuicoes;
                        for (const QString& c : colunas.split(QStringLiteral(", "))) atribuicoes << c + QStringLiteral(" = ?");
                        QVariantList v = valores;
                        // The customer's code goes last, for the where clause.
                        v << codCli;
                        pdv.Executa(QStringLiteral("Update Pessoas set ") + atribuicoes.join(QStringLiteral(", ")) +
                                        QStringLiteral(" Where CodPeRet = ?"),
                                    v);
                    }
                }))
                ++r.Registros;
        }
    }
    // 6. Payment conditions, each with all its instalments replaced.
    {
        Avisa(aviso, QStringLiteral("Exportando cond. pagamento! Aguarde..."));
        const QList<TLinha> linhas = LeLinhas(kSqlCondPag, {inicio}, db);
        int n = 0;
        for (const TLinha& l : linhas) {
            AvisaLinha(aviso, QStringLiteral("Exportando condicoes de pagamento! "), ++n, int(linhas.size()));
            const int cod = Inteiro(l, "CODCONDPAG");
            const QString desc = Texto(l, "DESCONDPAG");
            if (!pdv.Valor(QStringLiteral("Select CodCondPag from CondPagto where CodCondPag = ?"), {cod}).isValid())
                pdv.Executa(QStringLiteral("Insert into CondPagto (CodCondPag, DescCondPag) values (?, ?)"), {cod, desc});
            else
                pdv.Executa(QStringLiteral("Update CondPagto set DescCondPag = ? where CodCondPag = ?"), {desc, cod});
            // Removing the old instalments first makes the target follow a condition that became
            // shorter: going from three instalments to two would otherwise leave the third behind.
            pdv.Executa(QStringLiteral("Delete from CondPagtoParc Where CodCondPag = ?"), {cod});
            // Read from the main database while the inserts go to the point-of-sale one. A
            // condition without instalments ends with none at the target.
            for (const TLinha& p : LeLinhas(kSqlParcelas, {cod}, db))
                pdv.Executa(QStringLiteral("Insert into CondPagtoParc (CodCondPag, CodParc, NumDias) values (?, ?, ?)"),
                            {cod, Inteiro(p, "NUMPAR"), Inteiro(p, "NUMDIAS")});
            ++r.Registros;
        }
    }
    // 7. Users created since the start. A new one gets no password: the point-of-sale program asks
    // for one at the first login instead of everybody sharing a known one.
    {
        Avisa(aviso, QStringLiteral("Exportando usuários! Aguarde..."));
        const QList<TLinha> linhas = LeLinhas(kSqlUsuarios, {inicio}, db);
        int n = 0;
        for (const TLinha& l : linhas) {
            AvisaLinha(aviso, QStringLiteral("Exportando usuarios! "), ++n, int(linhas.size()));
            const int cod = Inteiro(l, "CODUSUARIO");
            // The password column appears only in the insert, so exporting a user again leaves the
            // password already set at the point of sale untouched.
            if (!pdv.Valor(QStringLiteral("Select CodUsuario from Usuarios where CodUsuario = ?"), {cod}).isValid())
                pdv.Executa(QStringLiteral("Insert into Usuarios (CodUsuario, Usuario, Nome, Senha) values (?, ?, ?, ?)"),
                            {cod, Texto(l, "USUARIO"), Texto(l, "NOMEUSU"), Nulo(QMetaType::QString)});
            else
                pdv.Executa(QStringLiteral("Update Usuarios set Usuario = ?, Nome = ? where CodUsuario = ?"),
                            {Texto(l, "USUARIO"), Texto(l, "NOMEUSU"), cod});
            ++r.Registros;
        }
    }
    // The order matters: the target is committed first and the date moves afterwards. The other
    // way round, a failed commit would leave the date ahead of rows that never arrived. As it
    // stands, a failure between the two only sends the same rows again, and they are updated in
    // place.
    transacao.Confirma();
    RegistraFim(r.Momento, db);
    return r;
}

// ---- Files ------------------------------------------------------------------------------------------

namespace {

// One output file: its name, the packet with fields and rows, and whether it counts in the number
// of files reported.
struct TArquivoPacote {
    QString Nome;
    TDataPacket Pacote;
    bool Conta = true;   // the instalments' file is not counted
};

// The three helpers describe a field by name, type and width. Numeric fields have width 0;
// Adiciona uses the width of "string" fields alone.
TCampoPacote CampoI(const char* nome) { return {QLatin1String(nome), QStringLiteral("i4"), 0}; }
TCampoPacote CampoR(const char* nome) { return {QLatin1String(nome), QStringLiteral("r8"), 0}; }
TCampoPacote CampoS(const char* nome, int largura) { return {QLatin1String(nome), QStringLiteral("string"), largura}; }

// Texts cut to their field's width; with vaziosNulos (persons) a blank text becomes NULL.
void Adiciona(TDataPacket& p, QVariantList valores, bool vaziosNulos = false) {
    // Values and fields are paired by position, and the loop stops at the shorter of the two
    // lists.
    for (int i = 0; i < valores.size() && i < p.Campos.size(); ++i) {
        const TCampoPacote& c = p.Campos[i];
        // Numbers pass through as they are, and a NULL stays NULL instead of becoming an empty
        // text.
        if (c.Tipo != QLatin1String("string") || valores[i].isNull()) continue;
        // With a width of 3, "CAIXA" becomes "CAI". The list was passed by value, so the cut does
        // not reach the caller's data.
        const QString t = valores[i].toString().left(c.Largura);
        valores[i] = vaziosNulos && t.trimmed().isEmpty() ? QVariant() : QVariant(t);
    }
    p.AdicionaLinha(valores);
}

}  // namespace

// Works in two stages: all reads fill packets in memory, then the packets are written in one loop.
// Errors of single products and persons are collected, while an error in any other read or row
// ends the run before a file exists.
TResultadoExportacao ExportaCadastrosArquivos(const QDateTime& inicio, const QString& pasta, const TAvisoExportacao& aviso,
                                              QSqlDatabase db) {
    TResultadoExportacao r;
    // Taken before the reads for the same reason as in the database export: later changes must
    // fall into the next run.
    r.Momento = AgoraServidor(db);
    QList<TArquivoPacote> arquivos;

    // Every packet is built before any file is written: a failing read writes nothing.
    {
        Avisa(aviso, QStringLiteral("Exportando unidades! Aguarde..."));
        TArquivoPacote a{QStringLiteral("Unidades.xml"), {}};
        a.Pacote.Campos = {CampoS("DESCUNIDADE", 30), CampoS("ABREV", 3), CampoS("FRACIONADA", 1)};
        for (const TLinha& l : LeLinhas(kSqlUnidades, {inicio}, db)) {
            // A blank code or description stops the whole export instead of being listed as an
            // error. It happens while the packets are still being built, so no file has been
            // written and the export date is unchanged.
            if (Texto(l, "CODUN").trimmed().isEmpty() || Texto(l, "DESUN").trimmed().isEmpty())
                throw EOrvalis(QStringLiteral("Unidade sem código ou descrição: ") + Texto(l, "CODUN") +
                               QStringLiteral("!\rInforme a descrição da unidade e exporte novamente."));
            // The values follow the fields declared above, with the description before the
            // abbreviation. "N" is the same mark the database export gives a new unit.
            Adiciona(a.Pacote, {Texto(l, "DESUN"), Texto(l, "CODUN"), QStringLiteral("N")});
        }
        arquivos << a;
    }
    {
        Avisa(aviso, QStringLiteral("Exportando fabricantes! Aguarde..."));
        TArquivoPacote a{QStringLiteral("Marcas.xml"), {}};
        a.Pacote.Campos = {CampoI("CODMARCA"), CampoS("DESCMARCA", 30)};
        for (const TLinha& l : LeLinhas(kSqlFabricantes, {inicio}, db)) Adiciona(a.Pacote, {Inteiro(l, "CODFABR"), Texto(l, "DESFABR")});
        arquivos << a;
    }
    {
        Avisa(aviso, QStringLiteral("Exportando descrições! Aguarde..."));
        TArquivoPacote a{QStringLiteral("Descricoes.xml"), {}};
        a.Pacote.Campos = {CampoI("CODDESCRICAO"), CampoS("NOMEDESCRICAO", 40)};
        // Restricted to Aplicacao = 0, unlike the database export; this route writes no services.
        for (const TLinha& l : LeLinhas(QStringLiteral("Select CodDescPro, DescDescPro From DescProd Where Aplicacao = 0 And "
                                                       "DataAlt >= :pDataAlt And CodDescPro > 0 Order By CodDescPro"),
                                        {inicio}, db))
            Adiciona(a.Pacote, {Inteiro(l, "CODDESCPRO"), Texto(l, "DESCDESCPRO")});
        arquivos << a;
    }
    {
        Avisa(aviso, QStringLiteral("Exportando produtos! Aguarde..."));
        TArquivoPacote a{QStringLiteral("Produtos.xml"), {}};
        // The 29 fields must stay in the order of the values added below, as Adiciona pairs them
        // by position. The widths given here are also the limits to which the texts are cut.
        a.Pacote.Campos = {CampoI("CODPRO"),        CampoS("CODBARRAS", 14),  CampoS("CODPROFABR", 12), CampoI("CODDESCRICAO"),
                           CampoI("CODMARCA"),      CampoS("ABREV", 2),       CampoR("PRECUS"),         CampoR("MARGLUC"),
                           CampoR("PREVENDA"),      CampoR("DESCONTOMAXIMO"), CampoS("LOCAL", 10),      CampoS("CODSITTRIB", 3),
                           CampoI("CLASSFISCAL"),   CampoR("PERCIPI"),        CampoR("PERCICMS"),       CampoR("MVA"),
                           CampoR("BASEICMSRED"),   CampoS("INFCOMPL", 255),  CampoS("OBSFISCAL", 50),  CampoR("PERCPIS"),
                           CampoR("PERCCOFINS"),    CampoR("PERCIR"),         CampoR("PERCCSLL"),       CampoR("PERCIMPFAT"),
                           CampoS("PRODPROPRIA", 1), CampoR("IAT"),           CampoS("COMPRASUBTRIB", 1), CampoS("PERMITENEG", 1),
                           CampoS("TOTPARCREDZ", 5)};
        const QList<TLinha> linhas = LeLinhas(kSqlProdutos, {inicio}, db);
        int n = 0;
        for (const TLinha& l : linhas) {
            AvisaLinha(aviso, QStringLiteral("Exportando produtos! "), ++n, int(linhas.size()));
            // An error concerns one product: it is noted under the product's code and the loop
            // goes on with the next.
            try {
                Adiciona(a.Pacote, {Inteiro(l, "CODPRO"), Texto(l, "CODBARRAS"), Texto(l, "CODPROFABR"), InteiroOuNulo(l, "CODDESCPRO"),
                                    InteiroOuNulo(l, "CODFABR"), Texto(l, "CODUN"), Numero(l, "PRECUS"), Numero(l, "MARGLUC"),
                                    Numero(l, "PREVENDA"), Numero(l, "DESCONTOMAXIMO"), Texto(l, "LOCAL"), CodSitTrib(l),
                                    ClassFiscal(Texto(l, "CODFISCAL")), Numero(l, "IPI"), Numero(l, "ICMS"), Numero(l, "MVA"),
                                    Numero(l, "BASEICMSRED"), Texto(l, "INFCOMPL"), Texto(l, "OBSFISCAL"), Numero(l, "PIS"),
                                    Numero(l, "COFINS"), Numero(l, "IR"), Numero(l, "CSLL"), Numero(l, "IMPFAT"),
                                    Texto(l, "PRODPROPRIA"), Numero(l, "IAT"), Texto(l, "COMPRASUBTRIB"), QStringLiteral("S"),
                                    Texto(l, "SITTRIBUT")});
            } catch (const std::exception& e) {
                r.Erros << QStringLiteral("Produto ") + Texto(l, "CODPRO") + QStringLiteral("\r") + TextoErro(e);
            }
        }
        arquivos << a;
    }
    {
        Avisa(aviso, QStringLiteral("Exportando clientes! Aguarde..."));
        TArquivoPacote a{QStringLiteral("Pessoas.xml"), {}};
        // Customers and carriers share these 24 fields and one file. Their codes come from two
        // separate tables and may coincide, so TIPOPE, "CLIENTE" or "TRANSPORTADORA", is what
        // tells the rows apart.
        a.Pacote.Campos = {CampoI("CODPE"),          CampoS("NOMEPE", 50),     CampoS("NOMEFANTASIA", 50), CampoS("CPF", 11),
                           CampoS("CI", 15),         CampoS("CNPJ", 14),       CampoS("IE", 20),           CampoS("ENDERECO", 50),
                           CampoS("NUMEND", 5),      CampoS("COMPLEND", 15),   CampoS("BAIRRO", 30),       CampoI("CODCIDADE"),
                           CampoS("CEP", 8),         CampoS("CONTATO1", 30),   CampoS("CONTATO2", 30),     CampoS("TELCOMERC", 16),
                           CampoS("TELRESID", 16),   CampoS("FAX", 16),        CampoR("LIMITECREDITO"),    CampoS("INFCOMPL", 300),
                           CampoI("CODCONDPAG"),     CampoR("LIMITEDESCONTO"), CampoI("DIASBLOQCRED"),     CampoS("TIPOPE", 20)};
        // Keeps a limit that was never set apart from a limit of 0, which Numero would merge.
        auto numeroOuNulo = [](const TLinha& l, const char* c) {
            const QVariant v = l.value(QLatin1String(c));
            return v.isNull() ? QVariant() : QVariant(v.toDouble());
        };
        for (const TLinha& l : LeLinhas(kSqlClientes, {inicio}, db)) {
            try {
                // The empty texts hold the places of IE and COMPLEND, so that the later values
                // stay under their fields. The final true turns them, and any other blank text,
                // into NULL.
                Adiciona(a.Pacote,
                         {Inteiro(l, "CODCLI"), Texto(l, "NOMECLI"), Texto(l, "NOMEFANTCLI"), Texto(l, "CPFCLI"), Texto(l, "CICLI"),
                          Texto(l, "CNPJCLI"), QString(), Texto(l, "ENDCLI"), Texto(l, "NUMENDCLI"), QString(), Texto(l, "BAIRROCLI"),
                          InteiroOuNulo(l, "CODCIDADE"), Texto(l, "CEPCLI"), Texto(l, "CONTATO1CLI"), Texto(l, "CONTATO2CLI"),
                          Texto(l, "TEL1CLI"), Texto(l, "TEL2CLI"), Texto(l, "FAXCLI"), numeroOuNulo(l, "LIMITECREDITO"),
                          Texto(l, "HISTORICOCLI"), InteiroOuNulo(l, "CODCONDPAG"), numeroOuNulo(l, "LIMITEDESCONTO"),
                          InteiroOuNulo(l, "DIASBLOQCRED"), QStringLiteral("CLIENTE")},
                         true);
            } catch (const std::exception& e) {
                r.Erros << QStringLiteral("Pessoa ") + Texto(l, "CODCLI") + QStringLiteral("\r") + TextoErro(e);
            }
        }
        for (const TLinha& l : LeLinhas(QStringLiteral("Select CodTrans, NomeTrans, CnpjTrans, IeTrans, EndTrans, BairroTrans, "
                                                       "CidadeTrans, CepTrans, ContatoTrans, ObsTrans, Tel1Trans, Tel2Trans, FaxTrans "
                                                       "From Transportadoras Where DataAlt >= :pDataAlt Order By CodTrans"),
                                        {inicio}, db)) {
            try {
                // The same 24 positions as for a customer. What is not filled for a carrier is
                // passed as an empty text or an empty QVariant, and both end up as NULL.
                Adiciona(a.Pacote,
                         {Inteiro(l, "CODTRANS"), Texto(l, "NOMETRANS"), QString(), QString(), QString(), Texto(l, "CNPJTRANS"),
                          Texto(l, "IETRANS"), Texto(l, "ENDTRANS"), QString(), QString(), Texto(l, "BAIRROTRANS"), QVariant(),
                          Texto(l, "CEPTRANS"), QString(), QString(), Texto(l, "TEL1TRANS"), QString(), Texto(l, "FAXTRANS"), QVariant(),
                          QString(), QVariant(), QVariant(), QVariant(), QStringLiteral("TRANSPORTADORA")},
                         true);
            } catch (const std::exception& e) {
                r.Erros << QStringLiteral("Transportadora") + Texto(l, "CODTRANS") + QStringLiteral("\r") + TextoErro(e);
            }
        }
        arquivos << a;
    }
    {
        Avisa(aviso, QStringLiteral("Exportando cond. pagamento! Aguarde..."));
        TArquivoPacote c{QStringLiteral("CondPagto.xml"), {}};
        c.Pacote.Campos = {CampoI("CODCONDPAG"), CampoS("DESCCONDPAG", 30)};
        // The false clears Conta: the instalments belong to the conditions' file and are not
        // reported as a file of their own.
        TArquivoPacote p{QStringLiteral("CondPagtoParc.xml"), {}, false};
        p.Pacote.Campos = {CampoI("CODCONDPAG"), CampoI("CODPARC"), CampoI("NUMDIAS")};
        for (const TLinha& l : LeLinhas(kSqlCondPag, {inicio}, db)) {
            Adiciona(c.Pacote, {Inteiro(l, "CODCONDPAG"), Texto(l, "DESCONDPAG")});
            // One query per condition, all adding to the same instalment packet; CODCONDPAG in
            // each row links it back to its condition.
            for (const TLinha& x : LeLinhas(kSqlParcelas, {Inteiro(l, "CODCONDPAG")}, db))
                Adiciona(p.Pacote, {Inteiro(x, "CODCONDPAG"), Inteiro(x, "NUMPAR"), Inteiro(x, "NUMDIAS")});
        }
        arquivos << c << p;
    }
    {
        Avisa(aviso, QStringLiteral("Exportando usuários! Aguarde..."));
        TArquivoPacote a{QStringLiteral("Usuarios.xml"), {}};
        // There is no field for a password, so the file carries none.
        a.Pacote.Campos = {CampoI("CODUSUARIO"), CampoS("USUARIO", 10), CampoS("NOME", 40)};
        for (const TLinha& l : LeLinhas(kSqlUsuarios, {inicio}, db))
            Adiciona(a.Pacote, {Inteiro(l, "CODUSUARIO"), Texto(l, "USUARIO"), Texto(l, "NOMEUSU")});
        arquivos << a;
    }

    // The new start moment is held in an open transaction while the files are written: a file that
    // cannot be written leaves it unchanged, and a commit that fails only makes the next run export
    // the same rows again.
    TTransacao t(db);
    ExecutaSQL(QStringLiteral("Update Config set DataExpECF = :pDataExpECF"), {r.Momento}, db);
    for (const TArquivoPacote& a : arquivos) {
        // A packet without rows writes no file, and a file of that name left in the folder by an
        // earlier run is not touched.
        if (a.Pacote.Linhas.isEmpty()) continue;
        // An exception here leaves before Confirma, so the date is not moved. Files already
        // written in this run stay in the folder.
        a.Pacote.Grava(QDir(pasta).filePath(a.Nome));
        // Instalments count as records although their file does not count as a file: 2 conditions
        // with 5 instalments add 7 to Registros and 1 to Arquivos.
        r.Registros += int(a.Pacote.Linhas.size());
        if (a.Conta) ++r.Arquivos;
    }
    t.Confirma();
    return r;
}

// QSaveFile writes to a temporary file and replaces Erros.txt on commit, so a failed write leaves
// the list of an earlier run intact. Returns the full path for the caller to show or open.
QString GravaErrosExportacao(const QStringList& erros, const QString& pasta) {
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("Erros.txt"));
    QSaveFile f(arquivo);
    QString texto = erros.join(QLatin1Char('\n'));
    // An entry such as "Produto 12" followed by its reason takes two lines in the file, as the
    // carriage return between them becomes a line feed.
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const bool aberto = f.open(QIODevice::WriteOnly);
    // Called between the opening and the first write, before the file holds any customer or
    // product data.
    if (aberto) RestringeAoDono(f);
    // Evaluated from left to right: without an open file nothing is written, and after a failed
    // write there is no commit.
    if (!aberto || f.write(texto.toUtf8() + '\n') < 0 || !f.commit())
        throw EOrvalis(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo + QStringLiteral("!"));
    return arquivo;
}

// Errors take precedence, even when other rows were exported. The number shown is that of the
// error entries, one for each refused row.
QString MensagemFimExportacao(const TResultadoExportacao& r, bool arquivos) {
    if (!r.Erros.isEmpty())
        return QStringLiteral("Ocorreram erros na exportação!\r%1 registro(s) não exportado(s).\rVeja arquivo Erros.txt")
            .arg(r.Erros.size());
    // Applies to the file route only; a database run that found nothing to send is reported as
    // successful.
    if (arquivos && r.Arquivos == 0) return QStringLiteral("Nenhum registro encontrado para exportação!");
    return QStringLiteral("Exportação realizada com sucesso!");
}

}  // namespace orv
