pytest_plugins = ["razaziz.testing"]
