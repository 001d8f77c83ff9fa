#pragma once
// Dialog units, in which descriptions give sizes: a quarter of the average
// character width and an eighth of the character height of the widget's font.
class QWidget;

int DluToPixelsX(const QWidget* widget, int dlu);
int DluToPixelsY(const QWidget* widget, int dlu);
