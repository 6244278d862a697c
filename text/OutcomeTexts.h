#pragma once

// The outcomes of lines and site rows, the traffic view's waits and the
// refusals of files the window will not wait for, beside the catalogue: see
// CInterfaceText's OutcomeOffset. nullptr for an offset outside them.
const char16_t* OutcomeText(int nOffset, bool bChinese);
