#pragma once
// Entry routines that a window reaches in a folder drawn above its own, whose headers it may not
// include (scripts/verifica_camadas.sh): the name and signature of each stand in the table below,
// the window unit that offers the routine registers it with a static initializer, and the caller
// runs it through the same entry. Between folders the other way round, the caller includes the
// routine's own header, as every window above the catalogue does for the product search.
//
//   // pricing/windows/untAnalisePreco.cpp
//   static const bool r = orv::RegistraEntrada(orv::entradas::AnalisePreco, &orv::AbreAnalisePreco);
//   // catalog/windows/untProdutos.cpp
//   orv::ChamaEntrada(orv::entradas::AnalisePreco, codigo, 1);
//
// The window library is linked whole into the program, so every routine of the table is there
// before the first window opens.
#include <QString>
#include <any>
#include <functional>
#include <type_traits>
#include <utility>

namespace orv {

template <class Assinatura>
struct TEntrada {
    const char* Nome;
};

namespace entradas {

// catalog: the product search (mode "VENDA", "ENTRADA" or plain); the chosen code, "" when
// cancelled. For the report frame's product fields.
inline constexpr TEntrada<QString(const QString& Modo)> PesquisaProduto{"PesquisaProduto"};

// pricing: the price analysis of a product (mode 1: from the product window, modal).
inline constexpr TEntrada<void(const QString& CodPro, int Modo)> AnalisePreco{"AnalisePreco"};

// exchange: the NF-e of an order (CodPed) or of a receivable group (Documento) of the customer;
// the new invoice number, or empty when none was written.
inline constexpr TEntrada<QString(const QString& CodCli, const QString& CodPed, const QString& Documento)> ExportaNFe{
    "ExportaNFe"};

// sales: the financial terminal exports the order it received to the point of sale through the
// sales-order window, driven hidden. PedidoParaCaixa makes the window ready (opened through its
// menu entry when the user may open it, otherwise created with none of its buttons) and tells
// whether there is one; ExportaPedidoECF exports the order of that number through it and gives
// the pre-sale's number, 0 when none was written (a refusal is thrown to the caller);
// SoltaPedidoDoCaixa ends the terminal's hold on the window and tells whether it is open.
inline constexpr TEntrada<bool()> PedidoParaCaixa{"PedidoParaCaixa"};
inline constexpr TEntrada<int(const QString& Documento)> ExportaPedidoECF{"ExportaPedidoECF"};
inline constexpr TEntrada<bool()> SoltaPedidoDoCaixa{"SoltaPedidoDoCaixa"};

}  // namespace entradas

namespace detalhe {
void GuardaEntrada(const char* nome, std::any rotina);
const std::any* EntradaGuardada(const char* nome);
[[noreturn]] void EntradaAusente(const char* nome);
}  // namespace detalhe

template <class R, class... A>
bool RegistraEntrada(TEntrada<R(A...)> entrada, std::type_identity_t<std::function<R(A...)>> rotina) {
    detalhe::GuardaEntrada(entrada.Nome, std::move(rotina));
    return true;
}

inline bool EntradaRegistrada(const char* nome) { return detalhe::EntradaGuardada(nome) != nullptr; }

// Runs the registered routine; one that was never registered is a fault of the build, refused
// with an error.
template <class R, class... A, class... B>
R ChamaEntrada(TEntrada<R(A...)> entrada, B&&... argumentos) {
    const std::any* rotina = detalhe::EntradaGuardada(entrada.Nome);
    if (!rotina) detalhe::EntradaAusente(entrada.Nome);
    return std::any_cast<const std::function<R(A...)>&>(*rotina)(std::forward<B>(argumentos)...);
}

}  // namespace orv
