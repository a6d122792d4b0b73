#pragma once

class PersonRecord;
class TransactionRecord;

// Which transactions a screen shows by person: those for one person, all of them, or only the user's own.
class PersonFilter
{
public:
    enum class Case { person, all, selfOnly };

    // Every entry.
    PersonFilter() = default;
    static PersonFilter all() { return {}; }
    static PersonFilter selfOnly() { return PersonFilter(Case::selfOnly, nullptr); }
    // Only the entries for that very record (not another person of the same name).
    static PersonFilter person(PersonRecord *person) { return PersonFilter(Case::person, person); }

    Case filterCase() const { return m_case; }
    // The person of the `person` case; none otherwise.
    PersonRecord *personRecord() const { return m_person; }

    bool includes(const TransactionRecord &transaction) const;

    friend bool operator==(const PersonFilter &, const PersonFilter &) = default;

private:
    PersonFilter(Case filterCase, PersonRecord *person)
        : m_case(filterCase)
        , m_person(person)
    { }

    Case m_case = Case::all;
    PersonRecord *m_person = nullptr;
};
