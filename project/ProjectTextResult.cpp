/*
 * Tells whether a project text was read without a fault.
 */
#include "ProjectTextResult.h"

bool CProjectTextResult::Succeeded() const
{
    return m_fault == Fault::None;
}
