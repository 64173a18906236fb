/*
 * Loads, checks, saves and deletes vehicles, and answers searches by plate, by customer and for
 * past services. GravaVeiculo validates before writing, yet the unique plate index has the last
 * word, since another workstation can save the same plate between the two steps. Saving does not
 * touch CodCli: VinculaVeiculo and DesvinculaVeiculo set and clear that link to a customer. Failed
 * writes reach the caller as EOrvalis with a text for the user.
 */
#include "partners/Veiculos.h"

#include "foundation/BiblioBanco.h"
#include "foundation/LeituraSQL.h"

namespace orv {

namespace {
// Text that is not a number is stored as NULL, just like empty text: "1998" gives 1998 and "abc"
// gives NULL.
QVariant InteiroOuNulo(const QString& texto) {
    const auto k = CodigoDigitado(texto);
    return k ? QVariant(*k) : QVariant(QMetaType(QMetaType::Int));
}
// Trims but keeps the case, unlike TextoOuNulo with its default. A plate may therefore be stored
// in small letters, which is why VeiculoComPlaca compares in capitals.
QVariant TextoComoDigitado(const QString& texto) {
    const QString t = texto.trimmed();
    return t.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t);
}
// A duplicate key can come from the primary key or from the plate index, and only the index name
// in the server's text tells them apart. Renaming the index in the database requires the same
// change here.
bool PlacaRepetida(const EBancoDados& e) {
    return e.ChaveDuplicada() && e.TextoServidor().contains(QLatin1String("UK_VEICULOS_PLACA"), Qt::CaseInsensitive);
}
}  // namespace

std::optional<TVeiculo> CarregaVeiculo(const QString& codigo, QSqlDatabase db) {
    const auto cod = CodigoDigitado(codigo);
    if (!cod) return std::nullopt;
    TLeituraSQL l(QStringLiteral("Select Placa, Renavam, Chassi, Motor, CodModelo, Cor, AnoFabr, AnoModelo, Combustivel, CidPlaca, "
                                 "CodUFPlaca, MediaKmMes, Observacao From Veiculos Where CodVeiculo = ?"),
                  {*cod}, db);
    if (!l.Proxima()) return std::nullopt;
    TVeiculo v;
    v.Codigo = QString::number(*cod);
    // Same order as the Select, with UFPlaca taking CodUFPlaca. A new column goes into both lists
    // and raises the loop bound of 13.
    QString* campos[] = {&v.Placa, &v.Renavam, &v.Chassi, &v.Motor, &v.CodModelo, &v.Cor, &v.AnoFabr,
                         &v.AnoModelo, &v.Combustivel, &v.CidPlaca, &v.UFPlaca, &v.MediaKmMes, &v.Observacao};
    for (int i = 0; i < 13; ++i) *campos[i] = l.Nulo(i) ? QString() : l.Valor(i).toString();
    l.Fecha();
    return v;
}

// The result is empty only when the model is not found; a model whose description is blank still
// counts as existing for ValidaVeiculo.
std::optional<QString> NomeModelo(const QString& codigo, QSqlDatabase db) {
    const auto cod = CodigoDigitado(codigo);
    if (!cod) return std::nullopt;
    TLeituraSQL l(QStringLiteral("Select DesMod From Modelos Where CodMod = ?"), {*cod}, db);
    if (!l.Proxima()) return std::nullopt;
    const QString nome = l.Texto(0);
    l.Fecha();
    return nome;
}

std::optional<int> VeiculoComPlaca(const QString& placa, const QString& codigoProprio, QSqlDatabase db) {
    // Both sides are trimmed and in capitals, so " abc1d23 " finds a vehicle stored as "ABC1D23"
    // or "abc1d23".
    const QString p = placa.trimmed().toUpper();
    if (p.isEmpty()) return std::nullopt;
    // The same expression as the unique index, so the index answers.
    QString sql = QStringLiteral("Select First 1 CodVeiculo From Veiculos Where Upper(Trim(Placa)) = ?");
    QVariantList v = {p};
    // Leaves out the vehicle being edited; otherwise saving it with its plate unchanged would
    // report the plate as taken.
    if (const auto c = CodigoDigitado(codigoProprio)) {
        sql += QStringLiteral(" and CodVeiculo <> ?");
        v << *c;
    }
    TLeituraSQL l(sql, v, db);
    if (!l.Proxima()) return std::nullopt;
    const int r = l.Inteiro(0);
    l.Fecha();
    return r;
}

// Returns the first failure only, so the order of the checks decides which message the user sees.
// The plate search comes last, once the required fields are filled. On an insert it gets an empty
// own code, so a code left in v.Codigo cannot exclude the vehicle that holds the plate.
std::optional<TFalhaParceiro> ValidaVeiculo(QChar modo, const TVeiculo& v, QSqlDatabase db) {
    using T = TTipoMensagem;
    // GravaVeiculo depends on this check: its update dereferences CodigoDigitado(v.Codigo) without
    // testing it again.
    if (modo != QLatin1Char('I') && !CodigoDigitado(v.Codigo))
        return TFalhaParceiro{QStringLiteral("Código do veículo não é um valor válido!"), T::Erro, QStringLiteral("Codigo"), true};
    if (v.CodModelo.trimmed().isEmpty())
        return TFalhaParceiro{QStringLiteral("Modelo do veículo deve ser informado!"), T::Aviso, QStringLiteral("CodModelo")};
    if (!NomeModelo(v.CodModelo, db))
        return TFalhaParceiro{QStringLiteral("Modelo invalido!"), T::Aviso, QStringLiteral("CodModelo"), true};
    if (v.Placa.trimmed().isEmpty())
        return TFalhaParceiro{QStringLiteral("Placa deve ser informada!"), T::Aviso, QStringLiteral("Placa")};
    if (v.CidPlaca.trimmed().isEmpty())
        return TFalhaParceiro{QStringLiteral("Cidade da placa deve ser informada!"), T::Aviso, QStringLiteral("CidPlaca")};
    // The empty first entry of the state list is no state: the column requires one.
    if (v.UFPlaca.trimmed().isEmpty())
        return TFalhaParceiro{QStringLiteral("Estado da placa deve ser informado!"), T::Aviso, QStringLiteral("UFPlaca")};
    // Also in Alteração: a plate belongs to one vehicle only.
    if (modo == QLatin1Char('I') || modo == QLatin1Char('A'))
        if (VeiculoComPlaca(v.Placa, modo == QLatin1Char('I') ? QString() : v.Codigo, db))
            return TFalhaParceiro{kMsgPlacaCadastrada, T::Aviso, QStringLiteral("Placa")};
    return std::nullopt;
}

void GravaVeiculo(QChar modo, TVeiculo& v, QSqlDatabase db) {
    // Runs outside the try block, so a database error during the checks is not reported as a
    // failed save.
    if (const auto f = ValidaVeiculo(modo, v, db)) throw EOrvalis(f->Mensagem);
    // The remarks are the one field stored in capitals; the other texts keep the case they were
    // typed in.
    const QString obs = v.Observacao.trimmed().toUpper();
    // Thirteen values in column order, without the key. The insert puts the key in front to fill
    // its fourteen placeholders; the update appends it for the Where.
    const QVariantList valores = {TextoComoDigitado(v.Placa),     TextoComoDigitado(v.Renavam),  TextoComoDigitado(v.Chassi),
                                  TextoComoDigitado(v.Motor),     InteiroOuNulo(v.CodModelo),    TextoComoDigitado(v.Cor),
                                  InteiroOuNulo(v.AnoFabr),       InteiroOuNulo(v.AnoModelo),    TextoComoDigitado(v.Combustivel),
                                  TextoComoDigitado(v.CidPlaca),  TextoComoDigitado(v.UFPlaca),  InteiroOuNulo(v.MediaKmMes),
                                  obs.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(obs)};
    try {
        if (modo == QLatin1Char('I')) {
            const int chave = GravaComChaveNova(QStringLiteral("Veiculos"), QStringLiteral("CodVeiculo"), [&](int k) {
                try {
                    ExecutaSQL(QStringLiteral("Insert into Veiculos (CodVeiculo, Placa, Renavam, Chassi, Motor, CodModelo, Cor, "
                                              "AnoFabr, AnoModelo, Combustivel, CidPlaca, CodUFPlaca, MediaKmMes, Observacao) "
                                              "Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                               QVariantList{k} + valores, db);
                } catch (const EBancoDados& e) {
                    // Not a key taken by another workstation: trying another key would not help.
                    if (PlacaRepetida(e)) throw EOrvalis(kMsgPlacaCadastrada);
                    // Passes the error on so that GravaComChaveNova can recognize a taken key and
                    // try again. If the greatest key is 41 and two workstations both try 42, the
                    // one that loses can still get 43.
                    throw;
                }
            }, 0, db);
            v.Codigo = QString::number(chave);
            return;
        }
        // If the vehicle was deleted in the meantime, no row is touched and ExecutaUmaLinha raises
        // kMsgRegistroAlterado.
        ExecutaUmaLinha(QStringLiteral("Update Veiculos set Placa = ?, Renavam = ?, Chassi = ?, Motor = ?, CodModelo = ?, Cor = ?, "
                                       "AnoFabr = ?, AnoModelo = ?, Combustivel = ?, CidPlaca = ?, CodUFPlaca = ?, MediaKmMes = ?, "
                                       "Observacao = ? Where CodVeiculo = ?"),
                        valores + QVariantList{*CodigoDigitado(v.Codigo)}, db);
    } catch (const EBancoDados& e) {
        // A plate clash in the update arrives here; the insert has already converted its own
        // inside the function above.
        if (PlacaRepetida(e)) throw EOrvalis(kMsgPlacaCadastrada);
        throw EOrvalis(MensagemFalhaGravacao(e, QString(), QStringLiteral("Erro ao gravar o veículo!\r\n")));
    }
}

void ExcluiVeiculo(const QString& codigo, QSqlDatabase db) {
    const auto cod = CodigoDigitado(codigo);
    if (!cod) throw EOrvalis(QStringLiteral("Código do veículo não é um valor válido!"));
    int apagados = 0;
    try {
        // Orders and quotes name the vehicle without a foreign key: the delete itself checks them.
        apagados = ExecutaContando(QStringLiteral("Delete From Veiculos v Where v.CodVeiculo = ? "
                                                  "and not exists (Select 1 From Pedidos p Where p.CodVeiculo = v.CodVeiculo) "
                                                  "and not exists (Select 1 From Orcamentos o Where o.CodVeiculo = v.CodVeiculo)"),
                                   {*cod}, db);
    } catch (const EBancoDados& e) {
        throw EOrvalis(MensagemFalhaGravacao(e, kMsgVeiculoMovimentado, QStringLiteral("Erro ao excluir o veículo!\r\n")));
    }
    if (apagados > 0) return;
    // No row deleted has two causes. If the vehicle can still be loaded, an order or quote held it
    // back; if not, it was already gone. This read only chooses the message.
    if (CarregaVeiculo(codigo, db)) throw EOrvalis(kMsgVeiculoMovimentado);
    throw EOrvalis(kMsgRegistroAlterado);
}

// Gives one entry per service, newest departure first: an order with three valid services appears
// three times, and an order without services not at all. The left joins keep a service whose
// description is missing. Cancelado counts as not cancelled when it is NULL, "N" or blank. A NULL
// KM becomes empty text, so it is not mistaken for a reading of 0.
QList<TServicoVeiculo> HistoricoVeiculo(int codVeiculo, QSqlDatabase db) {
    QList<TServicoVeiculo> r;
    TLeituraSQL l(QStringLiteral("Select p.CodPed, p.DataSaida, p.HoraSaida, p.KM, d.DescDescPro From Pedidos p "
                                 "Join PedidosServicos ps on ps.CodPed = p.CodPed "
                                 "Left Join Servicos s on s.CodServico = ps.CodServico "
                                 "Left Join DescProd d on d.CodDescPro = s.CodDesc "
                                 "Where p.CodVeiculo = ? and (ps.Cancelado is null or ps.Cancelado in ('N', '')) "
                                 "Order by p.DataSaida desc, p.HoraSaida desc, p.CodPed desc, ps.Item"),
                  {codVeiculo}, db);
    while (l.Proxima())
        r << TServicoVeiculo{l.Inteiro(0), l.Data(1), l.Texto(2), l.Nulo(3) ? QString() : QString::number(l.Inteiro(3)), l.Texto(4)};
    return r;
}

// The left join keeps vehicles whose model is missing from Modelos. The fields are filled by
// position, so the column order must match TVeiculoCliente.
QList<TVeiculoCliente> VeiculosDoCliente(int codCli, QSqlDatabase db) {
    QList<TVeiculoCliente> r;
    TLeituraSQL l(QStringLiteral("Select v.CodVeiculo, v.Placa, v.Chassi, m.DesMod, v.Cor, v.Combustivel, v.CidPlaca, v.CodUFPlaca "
                                 "From Veiculos v Left Join Modelos m on m.CodMod = v.CodModelo Where v.CodCli = ? "
                                 "Order by v.Placa, m.DesMod, v.CidPlaca, v.CodUFPlaca"),
                  {codCli}, db);
    while (l.Proxima())
        r << TVeiculoCliente{l.Inteiro(0), l.Texto(1), l.Texto(2), l.Texto(3), l.Texto(4), l.Texto(5), l.Texto(6), l.Texto(7)};
    return r;
}

QList<int> VeiculosPorPlaca(const QString& placa, QSqlDatabase db) {
    QList<int> r;
    const QString p = placa.trimmed().toUpper();
    // Each plate contains the empty text, so without this return an empty search would list the
    // whole table.
    if (p.isEmpty()) return r;
    // CONTAINING takes the text literally: quotes and percent signs are plain characters.
    TLeituraSQL l(QStringLiteral("Select CodVeiculo From Veiculos Where Placa Containing ? Order by Placa"), {p}, db);
    while (l.Proxima()) r << l.Inteiro(0);
    return r;
}

// Tests only the vehicle, so a link to another customer is replaced without notice.
void VinculaVeiculo(int codVeiculo, int codCli, QSqlDatabase db) {
    ExecutaUmaLinha(QStringLiteral("Update Veiculos set CodCli = ? Where CodVeiculo = ?"), {codCli, codVeiculo}, db);
}

// Also requires the expected customer. If another workstation has moved the vehicle from customer
// 5 to 9, unlinking it from 5 touches no row, raises kMsgRegistroAlterado and leaves the link to 9
// in place.
void DesvinculaVeiculo(int codVeiculo, int codCli, QSqlDatabase db) {
    ExecutaUmaLinha(QStringLiteral("Update Veiculos set CodCli = null Where CodVeiculo = ? and CodCli = ?"), {codVeiculo, codCli}, db);
}

}  // namespace orv
