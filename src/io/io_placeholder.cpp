// The project files arrive with their own sources.
