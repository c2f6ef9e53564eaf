#pragma once

// Gives the drop-down lists the accessible interface that keeps their own name before a
// screen reader; safe to call more than once.
void installDropDownListAccessibility();
