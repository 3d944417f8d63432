// Not built yet: replaced by the SDL backend.
