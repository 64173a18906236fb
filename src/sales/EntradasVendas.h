#pragma once
// Entry routines of the sales windows for the windows of the subsystems built on sales: declared
// here, outside windows/, so that those windows include no sales window. The sales window units
// define them, in the window library.
namespace orv::vendas {

// Loads the order of that number into the sales-order window, when that window is open.
void MostraPedidoNaJanela(int CodPed);

}  // namespace orv::vendas
