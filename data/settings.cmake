target_sources(data PRIVATE
    CodePage.h CodePage.cpp
    IniFile.h IniFile.cpp
    CredentialCipher.h CredentialCipher.cpp
    InstallSettings.h InstallSettings.cpp
    ProgramDir.h ProgramDir.cpp
    SettingsIo.h SettingsIo.cpp)
