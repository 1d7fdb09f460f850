#pragma once
// Kalvendo's values in the per-user registry store, one section per purpose, under
// "Software\" Company "\" AppName "\" Section. Failures show in the results only, never in a box.
#include <QString>

class CRegSettings {
public:
    CRegSettings();

    // True when the value was stored (the section is created when missing).
    bool SaveSetting(const QString& Section, const QString& Key, const QString& Setting);
    // The stored text ("" for a value stored empty), or Default when the value is missing.
    QString GetSetting(const QString& Section, const QString& Key, const QString& Default = {}) const;
    // Deletes the value Key, or the whole section with its values when Key is empty; false
    // when it was not there.
    bool DeleteSetting(const QString& Section, const QString& Key = {});
    // Why the last SaveSetting or DeleteSetting of this thread could not write the store; "" when
    // it did not fail (a value that was not there to delete is no failure).
    static QString WriteProblem();

    // Setting a text stores it trimmed; setting an empty one restores the default.
    QString Company() const { return company_; }
    void SetCompany(const QString& value);
    QString AppName() const { return appName_; }
    void SetAppName(const QString& value);

    static QString DefaultCompany();
    static QString DefaultAppName(); // the product title, so every program of the suite shares it

private:
    QString BuildKeyPath(const QString& Section) const;

    QString company_;
    QString appName_;
};
