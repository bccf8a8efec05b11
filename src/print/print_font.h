#pragma once

// The standard Type 1 fonts the printed sheets use; none is embedded.
enum class PrintFont { Courier, CourierBold, CourierOblique, Helvetica, HelveticaBold };
