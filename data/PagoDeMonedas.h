#pragma once
// Where a kill's coin reward goes. The NPCs sit below the wallet in the folder order, so they pay through
// this hook, which the live wallet installs; with no wallet a reward is lost, as the wallet's own rule says.
class PagoDeMonedas {
public:
    using Receptor = void (*)(int cantidad);

    static void Pagar(int cantidad) {
        if (receptor) receptor(cantidad);
    }

    static inline Receptor receptor = nullptr;
};
