namespace kemrul::sim { void placeholder() {} }
