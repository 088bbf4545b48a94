#pragma once
// The program's two windows as it starts them, for widget tests: the entry window shown and
// the note's page taking its number from the entry's field. Header only: the tests that use
// it link the entry window and the note.
#include "unit1.h"
#include "unit2.h"

namespace entryforms {

inline void open()
{
    VencimentoTexto.clear();
    Form2 = new TForm2;
    Form1 = new TForm1;
    Form1->setNumberSource([] { return Form2->numero->text(); });
    Form2->show();
}

inline void close()
{
    delete Form1;
    Form1 = nullptr;
    delete Form2;
    Form2 = nullptr;
}

} // namespace entryforms
