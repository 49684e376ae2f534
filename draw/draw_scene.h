#pragma once

class TCanvas;

// Paints every disc of Discs, in table order, as a circle filled with its
// colour and outlined in black. Nothing is cleared first.
void DrawScene(TCanvas& Canvas);
