/*
 * Passes change notices on to the context while the record is managed; a detached or deleted
 * record changes silently.
 */
#include "Record.h"

#include "ModelContext.h"

Record::~Record() = default;

void Record::willChange()
{
    if (m_context && m_state == State::managed)
        m_context->recordWillChange(this);
}

void Record::didChange()
{
    if (m_context && m_state == State::managed)
        m_context->recordDidChange(this);
}
