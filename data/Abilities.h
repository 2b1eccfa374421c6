/*
 * Numbers the abilities from 0 to 11 without gaps, because the character templates index their
 * icon names by value.
 */
#pragma once
// What an ability slot can hold.

enum class Abilities : int {
    Que_empiece_la_fiesta = 0,
    Problema_zombiental = 1,
    Bola_de_disco_aturdidora = 2,
    Electrochoque = 3,
    Campo_Magnetizado = 4,
    Impactrueno_Celestial = 5,
    Bomba_de_Frijol = 6,
    Guisantralladora = 7,
    Modo_Hiper = 8,
    Sembrar_Planta = 9,
    Dash = 10,
    Dron_Ajo = 11,
};
